#include "game/arena/arena_bot.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/random.h"
#include "framework/core/event.h"
#include "framework/ui/joystick.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/state/common_data.h"
#include "game/world/base_building.h"
#include "game/world/scene_tools.h"

namespace sinkhole {

using engine::Vec3;

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

Vec3 Normalized(Vec3 v) {
  const float l = glm::length(v);
  // Very short vectors become zero, which avoids dividing by nothing.
  return l > 1e-5f ? v / l : Vec3(0);
}
}  // namespace

void ArenaBot::Update() {
  Player* player = PlayerPool::Player();
  if (!player) return;
  sinceThink_ += object().world().time().deltaTime;
  if (sinceThink_ >= ThinkInterval) {
    sinceThink_ = 0;
    // Now and then the thumb is off the stick for a moment, as a player's
    // is who looks round the screen; the hole stands still meanwhile.
    heading_ = engine::Random::Range(0, 100) < PausePercent ? Vec3(0) : ChooseHeading(*player);
  }
  if (glm::length(heading_) < 1e-5f) return;
  vorn::JoystickData data;
  data.radians = std::atan2(heading_.z, heading_.x);
  data.angle = data.radians * engine::kRad2Deg;
  data.angle360 = data.angle < 0 ? data.angle + 360 : data.angle;
  data.power = 1;
  data.x = std::cos(data.radians);
  data.y = std::sin(data.radians);
  // Through the play screen when it is up, as a thumb on its stick would:
  // the screen, above the rules, hears it on the bus.
  BotThumb thumb{data};
  vorn::EventControl::Dispatch(this, EventMesg::Game_BotSteer, &thumb);
  if (!thumb.taken) player->OnJoystickMove(data);
}

Vec3 ArenaBot::ChooseHeading(const Player& player) {
  const Vec3 me = Flat(player.transform().position());
  Vec3 heading = Flee(player);
  Vec3 target;
  if (glm::length(heading) < 1e-5f) {
    if (Hunt(player, target) || NearestBuilding(player, target)) {
      heading = Normalized(Flat(target) - me);
    } else if (glm::length(lastHeading_) > 1e-5f) {
      heading = lastHeading_;  // nothing in sight: on the way it was going, to find more
    } else {
      heading = Normalized(-me);  // and at first towards the middle of the city
    }
  }
  lastHeading_ = AwayFromEdge(player, heading);
  return lastHeading_;
}

// Away from every larger hole whose opening could reach it soon, the nearest weighing most.
Vec3 ArenaBot::Flee(const Player& player) {
  const Vec3 me = Flat(player.transform().position());
  Vec3 away(0);
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* other = ref.get();
    // Holes of the player's own level are neither fled from here nor chased in Hunt.
    if (!other || other == &player || other->IsDead || other->RoleLevel <= player.RoleLevel) continue;
    const Vec3 d = me - Flat(other->transform().position());
    const float distance = glm::length(d);
    // A larger hole of radius 8 near a player of radius 2 is feared within 4 + 2 + 6 = 12; at
    // distance 6 it pushes with weight 0.5, at 9 with 0.25.
    const float danger = other->HoleRadius * 0.5f + player.HoleRadius + 6;
    if (distance < danger) away += Normalized(d) * (danger - distance) / danger;
  }
  return Normalized(away);
}

bool ArenaBot::Hunt(const Player& player, Vec3& target) {
  const Vec3 me = Flat(player.transform().position());
  float best = HuntDistance + player.HoleRadius;
  bool found = false;
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* other = ref.get();
    if (!other || other->IsDead || other->RoleLevel >= player.RoleLevel || !other->FairGameFor(player))
      continue;
    const float distance = glm::distance(me, Flat(other->transform().position()));
    if (distance < best) {
      best = distance;
      target = other->transform().position();
      found = true;
    }
  }
  return found;
}

// What a thumb on the screen sees: the picture widens as the camera draws
// back with the hole's growth.
float ArenaBot::SightOf(const Player& player) { return 16 + 1.2f * player.HoleRadius; }

// The nearest building in sight that surely fits, standing (not falling):
// what a player goes for, rather than the one worth most for the way.
bool ArenaBot::NearestBuilding(const Player& player, Vec3& target) {
  const Vec3 me = Flat(player.transform().position());
  const float fits = player.HoleRadius * SureFit;
  const float sight = SightOf(player);
  bool found = false;
  float nearest = 0;
  for (const auto& ref : SceneTools::Buildings) {
    const BaseBuilding* b = ref.get();
    if (!b || b->EateSize > fits || !b->object().activeInHierarchy()) continue;
    const Vec3 p = b->transform().position();
    if (p.y < -0.5f) continue;
    const float distance = glm::distance(me, Flat(p));
    if (distance > sight || (found && distance >= nearest)) continue;
    found = true;
    nearest = distance;
    target = p;
  }
  return found;
}

Vec3 ArenaBot::AwayFromEdge(const Player& player, Vec3 heading) {
  const Vec3 p = player.transform().position();
  // The limit lies inside the edge and moves inwards as the hole grows: radius 4 gives 2 + 4 = 6
  // units.
  const float limit = BaseHole::ArenaHalfSize - 0.5f * player.HoleRadius - 4;
  // A positive product means the heading points outwards on this axis. Past the limit on positive
  // x, (0.8, 0, 0.6) becomes (-0.4, 0, 0.6), so the hole mostly slides along the edge while
  // drifting back in.
  if (std::fabs(p.x) > limit && heading.x * p.x > 0) heading.x = -heading.x * 0.5f;
  if (std::fabs(p.z) > limit && heading.z * p.z > 0) heading.z = -heading.z * 0.5f;
  return Normalized(heading);
}

}  // namespace sinkhole
