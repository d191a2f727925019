#pragma once

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "server/match_host.h"
#include "server/match_runner.h"
#include "server/relay_link.h"

namespace sinkhole::server {

// A match process: reads its match from the front over the socket pair
// `fd`, runs it over the host `makeHost` builds, steps it at the tick rate
// and relays what it says, until its result is out. Returns the process's
// exit status: 0 when the match ended, 1 when the front went first, 2 when
// the match could not be set up.
int RunMatchProcess(int fd, const HostFactory& makeHost);

class MatchLoop {
 public:
  MatchLoop(asio::io_context& io, int fd, HostFactory makeHost);
  ~MatchLoop();
  MatchLoop(const MatchLoop&) = delete;
  MatchLoop& operator=(const MatchLoop&) = delete;

  void Start();
  int ExitStatus() const { return exitStatus_; }

  // A tick late by more than this many is let go rather than caught up, so
  // that a stalled process does not rush its holes afterwards.
  static constexpr int kMaxCatchUpTicks = 5;

 private:
  using Clock = std::chrono::steady_clock;

  void OnMessage(std::span<const uint8_t> bytes);
  void OnSetup(const MatchSetup& setup);
  void OnClosed(const std::string& why);
  void ScheduleTick();
  void OnTick();
  void Flush();
  void End(int status);

  asio::io_context& io_;
  HostFactory makeHost_;
  std::shared_ptr<RelayLink> link_;
  asio::steady_timer timer_;
  std::unique_ptr<MatchHost> host_;
  std::optional<MatchRunner> runner_;
  uint32_t matchId_ = 0;
  Clock::time_point start_;
  int64_t ticksDue_ = 0;
  int exitStatus_ = 1;
  bool over_ = false;
};

}  // namespace sinkhole::server
