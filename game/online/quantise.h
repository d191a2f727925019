#pragma once

// How continuous values of the game become the small integers the messages
// carry, and back.
#include <cstdint>

#include "engine/core/math.h"
#include "game/online/messages.h"

namespace sinkhole::online {

// A coordinate of the arena in steps of 1/kPositionScale, held to the arena.
int16_t QuantisePosition(float units);
float PositionOf(int16_t steps);

// The stick as a vector: its direction, and its length from 0 to 1 as the
// strength. A vector longer than 1 is at full strength.
Stick QuantiseStick(engine::Vec2 stick);
engine::Vec2 StickVector(const Stick& stick);

}  // namespace sinkhole::online
