/*
 * Paces a world by a clock: each pass hands the elapsed time to the tick clock, which runs the
 * ticks due, then waits for the next. Interpolation tracking is on only during the run.
 */
#include "engine/time/paced_runner.h"

#include <chrono>
#include <thread>

#include "engine/core/world.h"

namespace engine {

PacedRunner::Clock PacedRunner::RealClock() {
  using Steady = std::chrono::steady_clock;
  // Both functions share this origin, so waitUntil takes times on now()'s scale.
  const Steady::time_point origin = Steady::now();
  return {[origin] { return std::chrono::duration<double>(Steady::now() - origin).count(); },
          [origin](double seconds) {
            std::this_thread::sleep_until(origin + std::chrono::duration_cast<Steady::duration>(
                                                       std::chrono::duration<double>(seconds)));
          }};
}

PacedRunner::PacedRunner(Clock clock) : clock_(std::move(clock)) {}

int64_t PacedRunner::Run(World& world, int64_t frames, std::function<bool()> until) {
  world.interpolation().SetTracking(true);
  ticks_.Restart();
  int64_t n = 0;
  bool stopped = false;
  // Called after each tick, so `frames` and `until` take effect even between two ticks of one
  // drawn frame.
  const auto stop = [&] {
    ++n;
    stopped = quit_ || (frames > 0 && n >= frames) || (until && until());
    return stopped;
  };
  double last = clock_.now();
  while (!stopped && !quit_) {
    const double now = clock_.now();
    ticks_.RunFrame(world, now - last, stop);
    last = now;
    // Counted from the pass's start, so time spent on ticks and drawing shortens the wait.
    if (!stopped) clock_.waitUntil(now + ticks_.secondsToNextTick());
  }
  world.interpolation().SetTracking(false);
  return n;
}

}  // namespace engine
