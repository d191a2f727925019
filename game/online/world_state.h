#pragma once

// The match as every client of it is told it, and the snapshots that carry
// it: each one only what changed since a state the client has.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/online/messages.h"

namespace sinkhole::online {

// One hole, quantised as it travels.
struct HoleState {
  int16_t x = 0;  // in 1/kPositionScale units
  int16_t z = 0;
  uint8_t level = 1;
  int32_t score = 0;
  bool alive = true;
  bool crown = false;
  bool operator==(const HoleState&) const = default;
};

struct WorldState {
  int32_t tick = 0;
  uint16_t clock = 0;            // tenths of a second left
  std::vector<HoleState> holes;  // by seat
  std::vector<uint16_t> down;    // buildings swallowed and not back, ascending
  bool operator==(const WorldState&) const = default;
};

// What a client that holds `base` (none: nothing yet) needs to know `now`.
Snapshot MakeSnapshot(const WorldState& now, const WorldState* base, int32_t lastInput);

// `now` again, from a snapshot and the state it was made against (none for a
// whole one). Nothing, and why in `error`, when the two do not go together.
std::optional<WorldState> ApplySnapshot(const Snapshot& snapshot, const WorldState* base, std::string& error);

}  // namespace sinkhole::online
