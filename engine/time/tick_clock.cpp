#include "engine/time/tick_clock.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {
// Less owed than this waits for the next frame: a frame that came a little
// early must not end on a picture with nothing new, nor a little late on two ticks.
constexpr double kSlack = TickClock::kTick / 10;
}  // namespace

int TickClock::Advance(double seconds) {
  owed_ += std::max(seconds, 0.0);
  int ticks = 0;
  while (owed_ > kSlack && ticks < kMaxTicks) {
    owed_ -= kTick;
    ++ticks;
  }
  if (owed_ > kSlack) owed_ = 0;  // the rest is not played
  return ticks;
}

float TickClock::alpha() const { return static_cast<float>(std::clamp(1.0 + owed_ / kTick, 0.0, 1.0)); }

double TickClock::secondsToNextTick() const { return std::max(0.0, kTick - owed_); }

void TickClock::Restart() { owed_ = kTick; }

int TickClock::RunFrame(World& world, double seconds, const std::function<bool()>& stop) {
  const int ticks = Advance(seconds);
  world.interpolation().SetAlpha(alpha());
  for (int i = 0; i < ticks; ++i) {
    world.Frame(static_cast<float>(kTick), i + 1 == ticks);
    if (stop && stop()) return i + 1;
  }
  return ticks;
}

}  // namespace engine
