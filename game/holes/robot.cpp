#include "game/holes/robot.h"

#include <algorithm>
#include <array>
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
  // Looked up once, so the player has to be loaded before the rivals; otherwise this stays empty
  // and SetAction skips the hunt for the leading rival.
  _player = PlayerPool::Player();
}

void Robot::OnStart() {
  CouldEateBuildings = SceneTools::GetCouldEateBuilding(HoleRadius);
  LastPosition = transform().position();
  SetAction();
}

void Robot::Update() {
  if (!CommonData::GameStart) return;
  PlayedSeconds += object().world().time().deltaTime;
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
  // A wider opening admits more buildings, so the list is fetched again after the base class has
  // applied the growth.
  CouldEateBuildings = SceneTools::GetCouldEateBuilding(HoleRadius);
}

// Only x is compared: a rival running along z looks stuck and re-decides.
void Robot::CheckStuck(float dt) {
  CheckTime += dt;
  if (CheckTime <= StuckCheckInterval) return;
  CheckTime = 0;
  const Vec3 p = transform().position();
  // LastPosition is kept while the rival counts as stuck, so a slow drift adds up over several
  // checks until it passes the tolerance.
  if (std::fabs(LastPosition.x - p.x) < StuckTolerance) {
    SetAction();
  } else {
    LastPosition = p;
  }
}

void Robot::SetAction() {
  if (CatchUp()) return;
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

// While the player leads, the rivals help the best of them catch up. One that
// has outgrown the best rival hunts it. A smaller one keeps out of its
// opening's way but goes for the buildings round it: the best rival, hunting
// the smaller holes near it, feeds on those that come.
bool Robot::CatchUp() {
  const Player* player = _player.get();
  const Robot* first = PlayerPool::GetFirstRobot();
  if (!Hunting() || !player || !first || first->Score >= player->Score || first->RoleName == RoleName)
    return false;
  if (first->RoleLevel < RoleLevel) {
    Target = &first->object();
    ActionLimitTime = HuntLeaderTime;
    return true;
  }
  if (first->RoleLevel == RoleLevel) return false;
  SceneObject* nearLeader = NearestBuildingTo(first->transform().position());
  if (!nearLeader) return false;
  Target = nearLeader;
  ActionLimitTime = BuildingTime;
  return true;
}

bool Robot::AttackPlayer() {
  // A rival already after a hole does not choose another one next, but turns to a building or
  // wanders.
  if (const SceneObject* target = Target.get(); target && target->GetComponent<BaseHole>()) return false;
  Target = GetNearestPlayer();
  return static_cast<bool>(Target);
}

bool Robot::AttackNearBuilding() {
  Target = GetNearestBuilding();
  return static_cast<bool>(Target);
}

void Robot::Walk() {
  // With no target, MoveToTarget leaves TargetPosition alone and the rival keeps to the point
  // drawn here.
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
  if (!Hunting()) return nullptr;
  const Vec3 p = transform().position();
  std::vector<DistanceData> near;
  for (const engine::Ref<BaseHole>& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* hole = ref.get();
    if (!hole || (hole != this && !hole->FairGameFor(*this))) continue;
    const float d = glm::distance(p, hole->transform().position());
    if (d < CommonData::EateDistance + HoleRadius) near.push_back({&hole->object(), d});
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

SceneObject* Robot::GetNearestBuilding() { return NearestBuildingTo(transform().position()); }

// The nearest building to `from` that fits the reach, is not locked, not
// sinking and not in a larger hole's way. Only the candidates that fit are
// kept, and they are drawn nearest first from a heap until one will do: a
// rival chooses often, and at the top levels nearly the whole city fits.
SceneObject* Robot::NearestBuildingTo(const Vec3& from) {
  std::erase_if(CouldEateBuildings, [](const engine::Ref<BaseBuilding>& b) {
    const BaseBuilding* building = b.get();
    return !building || !building->object().activeInHierarchy();
  });
  const float reach = RoleLevel <= 3 ? 0.5f * HoleRadius : 2.0f / 3.0f * HoleRadius;
  std::array<const SceneObject*, LockLength> locked{};
  size_t lockedCount = 0;
  for (const engine::Ref<SceneObject>& r : LockList) {
    if (lockedCount < locked.size()) locked[lockedCount++] = r.get();
  }
  candidates_.clear();
  for (const engine::Ref<BaseBuilding>& b : CouldEateBuildings) {
    const BaseBuilding* building = b.get();
    if (building->EateSize >= reach) continue;
    SceneObject& o = building->object();
    const Vec3 at = o.transform().position();
    // One already sinking is some hole's: going for it would only lead into
    // that opening, most often a larger hole's.
    if (at.y < SinkingBelow) continue;
    if (std::find(locked.begin(), locked.begin() + lockedCount, &o) != locked.begin() + lockedCount) continue;
    candidates_.push_back({&o, glm::distance(from, at)});
  }
  const auto farther = [](const DistanceData& a, const DistanceData& b) { return ToCompare(a, b) > 0; };
  std::make_heap(candidates_.begin(), candidates_.end(), farther);
  SceneObject* result = nullptr;
  for (auto end = candidates_.end(); end != candidates_.begin(); --end) {
    std::pop_heap(candidates_.begin(), end, farther);
    SceneObject* o = (end - 1)->Tr.get();
    if (o && !InLargerHolesWay(o->transform().position())) {
      result = o;
      break;
    }
  }
  Lock(result);
  return result;
}

// Where a larger hole is about to take it: going for it would lead into that opening.
bool Robot::InLargerHolesWay(const Vec3& at) const {
  for (const engine::Ref<BaseHole>& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* hole = ref.get();
    if (!hole || hole->IsDead || hole->RoleLevel <= RoleLevel) continue;
    const Vec3 h = hole->transform().position();
    if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(h.x, h.z)) < hole->HoleRadius + HoleRadius)
      return true;
  }
  return false;
}

// An empty entry is kept too: it still pushes the oldest choice out.
void Robot::Lock(SceneObject* target) {
  LockList.emplace_back(target);
  // With LockLength 6, the sixth entry pushes out the oldest and five remain. When only two
  // buildings are left, the third entry already does so, which keeps old locks from blocking a
  // short list for long.
  if (LockList.size() >= LockLength || LockList.size() > CouldEateBuildings.size())
    LockList.erase(LockList.begin());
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
  // A valid id means a target was set, even if the object no longer exists; this tells a lost
  // target from wandering.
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
    // The heading is measured from +z, but the arrow's zero is +x: an offset along +x gives 90 and
    // a yaw of 0, one along -x gives -90, then 270 and a yaw of 180.
    arrow->transform().SetLocalEulerAngles({0, (_angle < 0 ? _angle + 360 : _angle) - 90, 0});
  }
  _tmpDistance = glm::distance(p, TargetPosition);
  const float length = glm::length(_offSet);
  // Standing exactly on the target gives length 0, and dividing by it would spoil the position.
  const Vec3 direction = length > 0 ? _offSet / length : Vec3(0);
  _normalizedPoint = direction * MoveSpeed * dt;
  if (ReviveTime > 0) _normalizedPoint *= 2.0f;
  if (_tmpDistance < 0.5f * HoleRadius) StayNearTarget(direction, dt);
  transform().Translate({_normalizedPoint.x, 0, _normalizedPoint.z});
}

void Robot::StayNearTarget(const Vec3& direction, float dt) {
  float allowed;
  // With HoleRadius 4 and MoveSpeed 8, a small hole creeps at quarter speed for up to 2 * 4 / 8 +
  // 0.5 = 1.5 seconds, a larger one gets 0.25 seconds at its normal step. The creeping step
  // replaces the doubled one used during revival.
  if (RoleLevel <= 2) {
    _normalizedPoint = direction * MoveSpeed * dt / 4.0f;
    allowed = 2 * HoleRadius / MoveSpeed + 0.5f;
  } else {
    allowed = 0.5f * HoleRadius / MoveSpeed;
  }
  // Time near the target adds up over separate approaches, since leaving its surroundings does not
  // clear it.
  NextTime += dt;
  if (NextTime > allowed) {
    SetAction();
    NextTime = 0;
  }
}

}  // namespace sinkhole
