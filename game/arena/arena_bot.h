#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "framework/ui/joystick.h"

namespace sinkhole {

class BaseHole;
class Player;

// What "BotSteer" carries: the bot's push on the stick, and whether the play
// screen took it, as it takes a player's thumb (and then the screen decides
// where the hole goes); a push nobody took the bot gives the hole itself.
struct BotThumb {
  vorn::JoystickData data;
  bool taken = false;
};

// Plays the player's hole in an arena match through the stick's callback, as
// a thumb would: runs from larger holes close by, hunts smaller ones in
// reach, otherwise heads for the nearest building in sight that plainly fits
// or, with nothing in sight, drives on looking for more, and now and then
// rests.
class ArenaBot final : public engine::Component {
 public:
  // Seconds between two looks around; the hole keeps its heading in between.
  static constexpr float ThinkInterval = 0.2f;
  // It plays as a fair player, not an all-seeing one: it goes for what
  // plainly fits (at most this share of its opening, as a rival judges a
  // fit) among what is on the screen, and hunts smaller holes no farther
  // than a rival does (HuntDistance beyond its opening's width). Played at
  // its best it would outgrow every rival and win each match by a mile.
  static constexpr float SureFit = 2.0f / 3.0f;
  // Chance in percent, at each look round, that the thumb rests for one look.
  static constexpr int PausePercent = 15;
  static constexpr float HuntDistance = 10;

  void Update() override;

  // Where the hole should head now, from its surroundings.
  engine::Vec3 ChooseHeading(const Player& player);

 private:
  static engine::Vec3 Flee(const Player& player);
  static bool Hunt(const Player& player, engine::Vec3& target);
  static float SightOf(const Player& player);
  static bool NearestBuilding(const Player& player, engine::Vec3& target);
  static engine::Vec3 AwayFromEdge(const Player& player, engine::Vec3 heading);

  float sinceThink_ = ThinkInterval;
  engine::Vec3 heading_{0, 0, 1};
  engine::Vec3 lastHeading_{0, 0, 0};  // the way it last went, resting aside
};

}  // namespace sinkhole
