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
constexpr float kTicksPerSecond = 60;
// What someone new to the game takes in at a glance, and how roughly their
// drag lands.
constexpr float kGlance = 20;
constexpr float kRoughAim = 2;

struct Target {
  float x, dz;
};

// The scoring blocks not yet swallowed from `behind` units behind `position`
// to `ahead` units in front of it (the level's number falls in too, but is
// worth nothing: no player goes out of the way for it).
std::vector<Target> BlocksAhead(const GKMapTool* map, const engine::Vec3& position, float behind,
                                float ahead) {
  std::vector<Target> out;
  if (!map) return out;
  for (const auto& ref : map->Buindlings) {
    const GKBuilding* b = ref.get();
    if (!b || b->IsEated || !b->Scores() || !b->object().activeInHierarchy()) continue;
    const engine::Vec3 p = b->transform().position();
    const float dz = p.z - position.z;
    if (dz < -behind || dz > ahead || p.y < -0.25f) continue;
    out.push_back({p.x, std::max(dz, 0.0f)});
  }
  return out;
}

float SteeringTowards(float aimX, float x) { return std::clamp((aimX - x) * 1.5f, -1.0f, 1.0f); }
}  // namespace

float LevelBot::Steer(const engine::Vec3& position, float radius) const {
  return SteeringTowards(Aim(position, radius) + aimError_, position.x);
}

float LevelBot::Aim(const engine::Vec3& position, float radius) const {
  const std::vector<Target> ahead =
      BlocksAhead(Map.get(), position, radius * 0.5f, kLookAhead * (0.5f + 0.5f * skill));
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
    const bool better =
        score > bestScore + 1e-4f ||
        (std::fabs(score - bestScore) <= 1e-4f && std::fabs(x - position.x) < std::fabs(bestX - position.x));
    if (better) {
      bestScore = score;
      bestX = x;
    }
  }
  return bestX;
}

float LevelBot::Middle(const engine::Vec3& position, float span) const {
  const std::vector<Target> ahead = BlocksAhead(Map.get(), position, 0, span);
  if (ahead.empty()) return position.x;
  float sum = 0;
  for (const Target& t : ahead) sum += t.x;
  return sum / static_cast<float>(ahead.size());
}

void LevelBot::Update() {
  GKPlayer* hole = PlayerPool::GkPlayer();
  if (!hole || !CommonData::GameStart || CommonData::IsPause) return;
  if (skill <= 0 && aimInterval <= 0) {
    // The measuring stick's zero: a player who never touches the screen.
    hole->Dir = 0;
    return;
  }
  if (skill >= 1 && aimInterval <= 0) {
    hole->Dir = Steer(hole->transform().position(), hole->HoleRadius);
    return;
  }
  // Anyone else looks up now and then, picks a place and drags there; in
  // between they keep to that place, whatever the track does meanwhile.
  const engine::Vec3 at = hole->transform().position();
  if (--framesToNextLook_ <= 0) Look(at, hole->HoleRadius);
  hole->Dir = SteeringTowards(aimX_, at.x);
}

void LevelBot::Look(const engine::Vec3& at, float radius) {
  if (aimInterval > 0) {
    // Someone new glances at the road, now a little sooner, now later, and
    // drags towards the thick of it.
    const float seconds = aimInterval * engine::Random::Range(0.8f, 1.2f);
    framesToNextLook_ = std::max(1, static_cast<int>(std::lround(seconds * kTicksPerSecond)));
    aimX_ = Middle(at, kGlance) + engine::Random::Range(-kRoughAim, kRoughAim);
    return;
  }
  // A less practised player picks a place a little off the best one.
  const float clumsy = 1 - std::clamp(skill, 0.0f, 1.0f);
  framesToNextLook_ = 1 + static_cast<int>(clumsy * kSlowestLook);
  aimError_ = engine::Random::Range(-3.0f, 3.0f) * clumsy;
  aimX_ = Aim(at, radius) + aimError_;
}

}  // namespace sinkhole
