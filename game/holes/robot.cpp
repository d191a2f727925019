#include "game/holes/robot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/random.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/state/common_data.h"
#include "game/world/base_building.h"
#include "game/world/scene_tools.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec3;

void Robot::OnCreate() {
  BaseHole::OnCreate();
  _player = PlayerPool::Player();
}

void Robot::OnStart() {
  CouldEateBuildings = SceneTools::GetCouldEateBuilding(HoleRadius);
  LastPosition = transform().position();
  SetAction();
}

void Robot::Update() {
  if (!CommonData::GameStart) return;
  if (IsDead) {
    comingBack_ = true;
    return;
  }
  if (comingBack_) {
    comingBack_ = false;
    RunFrom(BaseHole::AttackPlayer.get());
  }
  BaseHole::Update();
  const float dt = object().world().time().deltaTime;
  CheckStuck(dt);
  MoveToTarget(dt);
}

void Robot::UpLevel() {
  BaseHole::UpLevel();
  CouldEateBuildings = SceneTools::GetCouldEateBuilding(HoleRadius);
}

// Only x is compared: a rival running along z looks stuck and re-decides.
void Robot::CheckStuck(float dt) {
  CheckTime += dt;
  if (CheckTime <= StuckCheckInterval) return;
  CheckTime = 0;
  const Vec3 p = transform().position();
  if (std::fabs(LastPosition.x - p.x) < StuckTolerance) {
    SetAction();
  } else {
    LastPosition = p;
  }
}

void Robot::SetAction() {
  const Player* player = _player.get();
  const Robot* first = PlayerPool::GetFirstRobot();
  // Only a rival that can swallow the best one joins the hunt: a smaller one
  // would run into its opening and feed it.
  if (player && first && first->Score < player->Score && first->RoleName != RoleName &&
      first->RoleLevel < RoleLevel) {
    Target = &first->object();
    ActionLimitTime = HuntLeaderTime;
    return;
  }
  RandAction = engine::Random::Range(0, 100);
  if (AttackPlayer() && RandAction < AttackPlayerOdds) {
    ActionLimitTime = HuntHoleTime;
    return;
  }
  if (AttackNearBuilding() && RandAction < AttackBuildingOdds) {
    ActionLimitTime = BuildingTime;
    return;
  }
  Walk();
  ActionLimitTime = WanderTime;
}

bool Robot::AttackPlayer() {
  if (const SceneObject* target = Target.get(); target && target->GetComponent<BaseHole>()) return false;
  Target = GetNearestPlayer();
  return static_cast<bool>(Target);
}

bool Robot::AttackNearBuilding() {
  Target = GetNearestBuilding();
  return static_cast<bool>(Target);
}

void Robot::Walk() {
  Target.reset();
  const Vec3 p = transform().position();
  const int a = engine::Random::Range(-30, 30);
  const int b = engine::Random::Range(-30, 30);
  TargetPosition = {p.x + static_cast<float>(a), 0, p.z + static_cast<float>(b)};
}

// Back where it was swallowed, inside the opening that took it: its seconds
// of double speed are spent getting away from that hole, not on the action
// it had before.
void Robot::RunFrom(const BaseHole* hunter) {
  const Vec3 p = transform().position();
  Vec3 away = hunter ? p - hunter->transform().position() : Vec3(0);
  away.y = 0;
  if (glm::length(away) < 0.5f) {
    const float a = static_cast<float>(engine::Random::Range(0, 360)) * engine::kDeg2Rad;
    away = {std::sin(a), 0, std::cos(a)};
  }
  away = glm::normalize(away);
  // A goal past the edge would pin it to the boundary: on that axis it
  // doubles back a little instead.
  const float edge = ArenaHalfSize - HoleRadius - 5;
  Vec3 goal = p + away * RunAwayDistance;
  if (std::fabs(goal.x) > edge) goal.x = p.x - away.x * RunAwayDistance * 0.3f;
  if (std::fabs(goal.z) > edge) goal.z = p.z - away.z * RunAwayDistance * 0.3f;
  Target.reset();
  TargetPosition = {goal.x, 0, goal.z};
  ActionLimitTime = CommonData::ReviveTime;
  NextTime = 0;
}

SceneObject* Robot::GetNearestPlayer() {
  const Vec3 p = transform().position();
  std::vector<DistanceData> near;
  for (const engine::Ref<BaseHole>& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* hole = ref.get();
    if (!hole || (hole != this && !hole->FairGameFor(*this))) continue;
    const float d = glm::distance(p, hole->transform().position());
    if (d < CommonData::EateDistance) near.push_back({&hole->object(), d});
  }
  SortByDistance(near);
  for (const DistanceData& c : near) {
    SceneObject* o = c.Tr.get();
    const BaseHole* hole = o ? o->GetComponent<BaseHole>() : nullptr;
    if (!hole || hole->RoleLevel >= RoleLevel) continue;
    Lock(o);
    return o;
  }
  return nullptr;
}

SceneObject* Robot::GetNearestBuilding() {
  const Vec3 p = transform().position();
  std::vector<DistanceData> candidates;
  std::erase_if(CouldEateBuildings, [](const engine::Ref<BaseBuilding>& b) {
    const BaseBuilding* building = b.get();
    return !building || !building->object().activeInHierarchy();
  });
  for (const engine::Ref<BaseBuilding>& b : CouldEateBuildings) {
    SceneObject& o = b->object();
    // One already sinking is some hole's: going for it would only lead into
    // that opening, most often a larger hole's.
    if (IsLocked(o) || o.transform().position().y < SinkingBelow) continue;
    candidates.push_back({&o, glm::distance(p, o.transform().position())});
  }
  SortByDistance(candidates);
  const float reach = RoleLevel <= 3 ? 0.5f * HoleRadius : 2.0f / 3.0f * HoleRadius;
  SceneObject* result = nullptr;
  for (const DistanceData& c : candidates) {
    SceneObject* o = c.Tr.get();
    const BaseBuilding* building = o ? o->GetComponent<BaseBuilding>() : nullptr;
    if (building && building->EateSize < reach) {
      result = o;
      break;
    }
  }
  Lock(result);
  return result;
}

// An empty entry is kept too: it still pushes the oldest choice out.
void Robot::Lock(SceneObject* target) {
  LockList.emplace_back(target);
  if (LockList.size() >= LockLength || LockList.size() > CouldEateBuildings.size())
    LockList.erase(LockList.begin());
}

bool Robot::IsLocked(const SceneObject& o) const {
  return std::any_of(LockList.begin(), LockList.end(),
                     [&o](const engine::Ref<SceneObject>& r) { return r.get() == &o; });
}

int Robot::ToCompare(const DistanceData& left, const DistanceData& right) {
  if (left.Distance < right.Distance) return -1;
  return left.Distance > right.Distance ? 1 : 0;
}

void Robot::SortByDistance(std::vector<DistanceData>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const DistanceData& a, const DistanceData& b) { return ToCompare(a, b) < 0; });
}

void Robot::MoveToTarget(float dt) {
  ActionLimitTime -= dt;
  if (ActionLimitTime <= 0) SetAction();
  if (Target.id().valid()) {
    const SceneObject* target = Target.get();
    if (target) TargetPosition = target->transform().position();
    // A swallowed building, a destroyed hole: choose anew, still heading
    // for where the target was this frame.
    if (!target || !target->activeInHierarchy()) SetAction();
  }
  const Vec3 p = transform().position();
  _offSet = TargetPosition - p;
  _angle = std::atan2(_offSet.x, _offSet.z) * engine::kRad2Deg;
  if (SceneObject* arrow = TrJiantou.get()) {
    arrow->transform().SetLocalEulerAngles({0, (_angle < 0 ? _angle + 360 : _angle) - 90, 0});
  }
  _tmpDistance = glm::distance(p, TargetPosition);
  const float length = glm::length(_offSet);
  const Vec3 direction = length > 0 ? _offSet / length : Vec3(0);
  _normalizedPoint = direction * MoveSpeed * dt;
  if (ReviveTime > 0) _normalizedPoint *= 2.0f;
  if (_tmpDistance < 0.5f * HoleRadius) StayNearTarget(direction, dt);
  transform().Translate({_normalizedPoint.x, 0, _normalizedPoint.z});
}

void Robot::StayNearTarget(const Vec3& direction, float dt) {
  float allowed;
  if (RoleLevel <= 2) {
    _normalizedPoint = direction * MoveSpeed * dt / 4.0f;
    allowed = 2 * HoleRadius / MoveSpeed + 0.5f;
  } else {
    allowed = 0.5f * HoleRadius / MoveSpeed;
  }
  NextTime += dt;
  if (NextTime > allowed) {
    SetAction();
    NextTime = 0;
  }
}

}  // namespace sinkhole
