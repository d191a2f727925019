#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

class Player;

// Plays the player's hole in an arena match through the stick's callback, as
// a thumb would: runs from larger holes close by, hunts smaller ones in
// reach, and otherwise heads for the building worth most for the way there.
class ArenaBot final : public engine::Component {
 public:
  // Seconds between two looks around; the hole keeps its heading in between.
  static constexpr float ThinkInterval = 0.2f;
  static constexpr float HuntDistance = 25;

  void Update() override;

  // Where the hole should head now, from its surroundings.
  engine::Vec3 ChooseHeading(const Player& player) const;

 private:
  static engine::Vec3 Flee(const Player& player);
  static bool Hunt(const Player& player, engine::Vec3& target);
  static bool BestBuilding(const Player& player, engine::Vec3& target);
  static engine::Vec3 AwayFromEdge(const Player& player, engine::Vec3 heading);

  float sinceThink_ = ThinkInterval;
  engine::Vec3 heading_{0, 0, 1};
};

}  // namespace sinkhole
