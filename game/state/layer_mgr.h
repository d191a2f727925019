#pragma once

namespace sinkhole {

// Physics layers of the game. Hole layers (10-29) ignore the ground and each
// other, so an object moved onto a hole's layer falls through the ground but
// still meets that hole's own rim.
struct LayerMgr {
  static constexpr int Trigger = 8;
  static constexpr int Building = 9;
  static constexpr int Player = 10;
  static constexpr int Robot = 11;
};

}  // namespace sinkhole
