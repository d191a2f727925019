#pragma once

#include "game/holes/base_hole.h"

namespace vorn {
struct JoystickData;
}

namespace sinkhole {

// The player's hole in an arena match: steered by the on-screen stick; it
// reports points, growth, swallowed rivals and being swallowed on the event
// bus, for the arena's play screen and for the match controller, whose
// camera follows its growth.
class Player final : public BaseHole {
 public:
  void OnJoystickMove(const vorn::JoystickData& joystickData);

  void AddScore(int score) override;
  void UpLevel() override;
  void KillRole(BaseHole& deadHole) override;
  void Dead() override;

  // Seconds the player waits, swallowed, before the hole comes back.
  static constexpr float ReviveDelay = 6;
};

}  // namespace sinkhole
