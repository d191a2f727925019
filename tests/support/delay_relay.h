#pragma once

// A TCP relay on loopback that holds every byte for a while each way, as a
// far-away network would: each read is passed on after the mean delay give
// or take the spread, never before what came earlier in its direction, so
// the stream stays in order. For tests of play over a slow link; nothing it
// does is timed by a test.
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace test_support {

struct RelayDelay {
  std::chrono::milliseconds mean{100};
  std::chrono::milliseconds spread{20};
};

class DelayRelay {
 public:
  // Relays every connection made to Port() to 127.0.0.1:targetPort.
  explicit DelayRelay(uint16_t targetPort, RelayDelay delay = {}, uint32_t seed = 1);
  ~DelayRelay();
  DelayRelay(const DelayRelay&) = delete;
  DelayRelay& operator=(const DelayRelay&) = delete;

  uint16_t Port() const { return port_; }

 private:
  class Link;

  void Accept();
  std::chrono::steady_clock::duration Draw();

  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::endpoint target_;
  RelayDelay delay_;
  std::mt19937 random_;
  uint16_t port_ = 0;
  std::vector<std::weak_ptr<Link>> links_;
  std::thread thread_;
};

}  // namespace test_support
