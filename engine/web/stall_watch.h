#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// The one rule by which every web request of the game ends when it stops
// moving: no byte in either direction (head or body) for `limit` since the
// last one, or since the transfer began. libcurl's low-speed check averages
// the speed over its last few seconds instead, so a single late byte keeps a
// dead transfer alive for several seconds more, and one that never reached
// the speed is cut at the limit however recently it moved.
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  // A limit of zero or less never cuts.
  explicit StallWatch(Clock::duration limit, Now now = Clock::now);

  // A byte came or went.
  void Moved();
  // The transfer's bytes so far, all directions summed: a change counts as
  // movement. Whether it has stalled now.
  bool Check(uint64_t bytesSoFar);
  bool stalled() const { return stalled_; }
  // "no byte moved for N s", the error text of a stalled request.
  std::string Reason() const;

 private:
  Clock::duration limit_;
  Now now_;
  Clock::time_point last_;
  uint64_t bytes_ = 0;
  bool stalled_ = false;
};

}  // namespace engine
