/*
 * Remembers when the transfer last moved and compares that with the clock, which the caller can
 * supply.
 */
#include "engine/web/stall_watch.h"

namespace engine {

StallWatch::StallWatch(Clock::duration limit, Now now) : limit_(limit), now_(std::move(now)), last_(now_()) {}

void StallWatch::Moved() { last_ = now_(); }

bool StallWatch::Check(uint64_t bytesSoFar) {
  const Clock::time_point now = now_();
  if (bytesSoFar != bytes_) {
    bytes_ = bytesSoFar;
    last_ = now;
  }
  // Once set it stays set, so a late byte does not revive the transfer. With a limit of 30 s, 29.9
  // s still passes and 30 s is stalled.
  stalled_ = stalled_ || (limit_ > Clock::duration::zero() && now - last_ >= limit_);
  return stalled_;
}

std::string StallWatch::Reason() const {
  const auto seconds = std::chrono::duration<double>(limit_).count();
  std::string n = std::to_string(seconds);
  // "30", "1.5": no trailing zeros.
  n.erase(n.find_last_not_of('0') + 1);
  if (!n.empty() && n.back() == '.') n.pop_back();
  return "no byte moved for " + n + " s";
}

}  // namespace engine
