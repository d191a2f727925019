#pragma once

#include <cstdint>
#include <functional>

#include "engine/time/runner.h"
#include "engine/time/tick_clock.h"

namespace engine {

// Runs a world against a clock, with no window of its own: each frame runs
// the ticks that the clock's time asks for (TickClock) and draws the last of
// them through the world's render hook, between the last two ticks. The
// offscreen benchmarks run it on the real clock; tests give it a clock of
// their own, so that frames of any length repeat exactly.
class PacedRunner final : public Runner {
 public:
  struct Clock {
    std::function<double()> now;            // seconds
    std::function<void(double)> waitUntil;  // until now() reads at least that
  };
  static Clock RealClock();

  explicit PacedRunner(Clock clock = RealClock());
  // `frames` (> 0) counts ticks, as a headless run's frames.
  int64_t Run(World& world, int64_t frames = 0, std::function<bool()> until = {}) override;

 private:
  Clock clock_;
  TickClock ticks_;
};

}  // namespace engine
