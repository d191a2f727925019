#pragma once

// A match server's front run on a thread of its own on 127.0.0.1 and a port
// the system picks, hosting its matches with the dots of the test match
// process, and every line it logs kept for the test to read.
#include <asio.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "server/front.h"

namespace online_test {

class RunningFront {
 public:
  static sinkhole::server::ServerSettings TestSettings() {
    sinkhole::server::ServerSettings s;
    s.port = 0;
    s.matchBinary = DOT_MATCH_BINARY;
    s.closeGrace = std::chrono::seconds(5);
    return s;
  }

  explicit RunningFront(sinkhole::server::ServerSettings settings = TestSettings()) {
    sink_ = engine::AddLogSink([this](engine::LogSeverity, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
    front_ = std::make_unique<sinkhole::server::Front>(io_, std::move(settings));
    std::string error;
    listening_ = front_->Listen(error);
    port_ = front_->Endpoint().port();
    thread_ = std::thread([this] { io_.run(); });
  }

  ~RunningFront() {
    Stop();
    front_.reset();
    engine::RemoveLogSink(sink_);
  }

  bool Listening() const { return listening_; }
  uint16_t Port() const { return port_; }
  const sinkhole::server::FrontStats& Stats() const { return front_->Stats(); }

  // As a SIGTERM does: returns once the front has said every goodbye and its thread has ended.
  void Stop() {
    if (!thread_.joinable()) return;
    asio::post(io_, [this] { front_->Stop({}); });
    thread_.join();
  }

  // The first line the front logged that holds `part`, or nothing.
  std::string LineWith(std::string_view part) const {
    std::lock_guard lock(mutex_);
    for (const std::string& l : lines_) {
      if (l.find(part) != std::string::npos) return l;
    }
    return {};
  }

 private:
  asio::io_context io_;
  std::unique_ptr<sinkhole::server::Front> front_;
  std::thread thread_;
  bool listening_ = false;
  uint16_t port_ = 0;
  int sink_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace online_test
