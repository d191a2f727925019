/*
 * Converts between floats and the integers of the messages with plain functions that keep no
 * state. The way in rounds to the nearest step and gives zero for input that is not finite; the
 * way back divides by the same scale, so a coordinate within the range returns to within about
 * half a step.
 */
#include "game/online/quantise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sinkhole::online {

int16_t QuantisePosition(float units) {
  if (!std::isfinite(units)) return 0;
  const float steps = std::round(units * static_cast<float>(kPositionScale));
  // Clamped while still a float, because casting a float beyond the range of int16_t is undefined.
  return static_cast<int16_t>(std::clamp(steps, float{-kMaxPositionSteps}, float{kMaxPositionSteps}));
}

float PositionOf(int16_t steps) { return static_cast<float>(steps) / static_cast<float>(kPositionScale); }

Stick QuantiseStick(engine::Vec2 stick) {
  if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) return {};
  const float length = std::min(1.0f, std::hypot(stick.x, stick.y));
  const auto strength = static_cast<uint8_t>(std::lround(length * kStrengthSteps));
  // A stick at rest has no direction, so it gets the default value rather than a stray angle.
  if (strength == 0) return {};
  const double turn = std::atan2(stick.y, stick.x) / (2 * std::numbers::pi);
  // A turn just below 1 can round up to kAngleSteps itself; the modulo brings it back to 0, the
  // same direction.
  const long angle = std::lround((turn < 0 ? turn + 1 : turn) * kAngleSteps) % kAngleSteps;
  return Stick{static_cast<uint16_t>(angle), strength};
}

engine::Vec2 StickVector(const Stick& stick) {
  const double radians = 2 * std::numbers::pi * (stick.angle % kAngleSteps) / kAngleSteps;
  const float length = static_cast<float>(std::min<int>(stick.strength, kStrengthSteps)) / kStrengthSteps;
  return {static_cast<float>(std::cos(radians)) * length, static_cast<float>(std::sin(radians)) * length};
}

}  // namespace sinkhole::online
