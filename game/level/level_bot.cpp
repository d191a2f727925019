#include "game/level/level_bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_building.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "game/state/common_data.h"

namespace sinkhole {
namespace {
constexpr float kLookAhead = 40;
constexpr int kSlowestLook = 24;  // frames between decisions at the lowest skill
constexpr float kStep = 0.25f;
}  // namespace

float LevelBot::Steer(const engine::Vec3& position, float radius) const {
  return std::clamp((Aim(position, radius) + aimError_ - position.x) * 1.5f, -1.0f, 1.0f);
}

float LevelBot::Aim(const engine::Vec3& position, float radius) const {
  const GKMapTool* map = Map.get();
  if (!map) return position.x;
  struct Target {
    float x, dz;
  };
  std::vector<Target> ahead;
  for (const auto& ref : map->Buindlings) {
    const GKBuilding* b = ref.get();
    if (!b || b->IsEated || !b->object().activeInHierarchy()) continue;
    const engine::Vec3 p = b->transform().position();
    const float dz = p.z - position.z;
    if (dz < -radius * 0.5f || dz > kLookAhead * (0.5f + 0.5f * skill) || p.y < -0.25f) continue;
    ahead.push_back({p.x, std::max(dz, 0.0f)});
  }
  if (ahead.empty()) return position.x;
  const float limit = GKPlayer::LaneLimit(radius) - 0.05f;
  // A block falls in once its centre is within the radius: aim to have it
  // a little inside.
  const float reach = radius - 0.15f;
  float bestX = position.x, bestScore = -1;
  for (float x = -limit; x <= limit + 1e-3f; x += kStep) {
    float score = 0;
    for (const Target& t : ahead) {
      if (std::fabs(t.x - x) >= reach) continue;
      // The hole moves at most one unit sideways per unit forward.
      if (std::fabs(x - position.x) > t.dz + reach) continue;
      // Nearest first: what is about to pass counts far more than what lies
      // ahead, so the bot keeps to the lane it is on and turns with it.
      score += std::exp(-t.dz / 4.0f);
    }
    const bool better = score > bestScore + 1e-4f ||
                        (std::fabs(score - bestScore) <= 1e-4f && std::fabs(x - position.x) < std::fabs(bestX - position.x));
    if (better) {
      bestScore = score;
      bestX = x;
    }
  }
  return bestX;
}

void LevelBot::Update() {
  GKPlayer* hole = PlayerPool::GkPlayer();
  if (!hole || !CommonData::GameStart || CommonData::IsPause) return;
  if (skill <= 0) {
    // The measuring stick's zero: a player who never touches the screen.
    hole->Dir = 0;
    return;
  }
  if (skill >= 1) {
    hole->Dir = Steer(hole->transform().position(), hole->HoleRadius);
    return;
  }
  // A less practised player looks up now and then, picks a place a little
  // off the best one and drags there; in between it keeps to that place,
  // whatever the track does meanwhile.
  const engine::Vec3 at = hole->transform().position();
  if (--framesToNextLook_ <= 0) {
    const float clumsy = 1 - std::clamp(skill, 0.0f, 1.0f);
    framesToNextLook_ = 1 + static_cast<int>(clumsy * kSlowestLook);
    aimError_ = engine::Random::Range(-3.0f, 3.0f) * clumsy;
    aimX_ = Aim(at, hole->HoleRadius) + aimError_;
  }
  hole->Dir = std::clamp((aimX_ - at.x) * 1.5f, -1.0f, 1.0f);
}

}  // namespace sinkhole
