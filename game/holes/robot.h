#pragma once

#include <vector>

#include "game/holes/base_hole.h"

namespace sinkhole {

class Player;

// A candidate target with its distance, for sorting.
struct DistanceData {
  engine::Ref<engine::SceneObject> Tr;
  float Distance = 0;
};

// A rival hole that steers itself: while the player leads it helps the best
// rival catch up, else it sometimes hunts a smaller hole nearby, else goes
// for the nearest building it can swallow (not one a larger hole is about
// to take), else wanders; it keeps an action for a limited time and moves
// straight at its target. It hunts no hole in the opening of a match.
class Robot final : public BaseHole {
 public:
  engine::Ref<Player> _player;
  int AttackPlayerOdds = 30;
  int AttackBuildingOdds = 100;
  engine::Vec3 TargetPosition{0, 0, 0};
  engine::Ref<engine::SceneObject> Target;
  int RandAction = 0;
  float ActionLimitTime = 5;
  float NextTime = 0;
  float CheckTime = 0;
  engine::Vec3 LastPosition{0, 0, 0};
  engine::Vec3 _offSet{0, 0, 0};
  float _angle = 0;
  engine::Vec3 _normalizedPoint{0, 0, 0};
  float _tmpDistance = 0;
  float PlayedSeconds = 0;  // of this match, while the game runs

  // Targets recently chosen by any rival, oldest first, so that rivals
  // spread over the city; kept across matches.
  static inline std::vector<engine::Ref<engine::SceneObject>> LockList;
  static constexpr size_t LockLength = 6;

  static constexpr float HuntLeaderTime = 10;
  static constexpr float HuntHoleTime = 3;
  static constexpr float BuildingTime = 5;
  static constexpr float WanderTime = 3;
  static constexpr float StuckCheckInterval = 0.2f;
  static constexpr float StuckTolerance = 0.1f;
  // How far a rival that has come back heads away from the hole that swallowed it.
  static constexpr float RunAwayDistance = 60;
  // A building lower than this has been claimed and is falling into a hole.
  static constexpr float SinkingBelow = -0.25f;
  // The opening of a match belongs to the city: a rival hunts no hole before
  // this many seconds of play, so that every hole gets its first bites
  // before it can be chased (in a royale a hole swallowed is out for good).
  static constexpr float HuntFromSecond = 50;

  void OnCreate() override;
  void OnStart() override;
  void Update() override;
  void UpLevel() override;

  void SetAction();
  bool AttackPlayer();
  bool AttackNearBuilding();
  void Walk();
  engine::SceneObject* GetNearestPlayer();
  engine::SceneObject* GetNearestBuilding();
  static int ToCompare(const DistanceData& left, const DistanceData& right);

 private:
  void CheckStuck(float dt);
  void MoveToTarget(float dt);
  void StayNearTarget(const engine::Vec3& direction, float dt);
  void RunFrom(const BaseHole* hunter);
  bool CatchUp();
  engine::SceneObject* NearestBuildingTo(const engine::Vec3& from);
  void Lock(engine::SceneObject* target);
  bool InLargerHolesWay(const engine::Vec3& at) const;
  static void SortByDistance(std::vector<DistanceData>& candidates);
  bool Hunting() const { return PlayedSeconds >= HuntFromSecond; }
  bool comingBack_ = false;
  std::vector<DistanceData> candidates_;  // kept between choices, so that a choice allocates nothing
};

}  // namespace sinkhole
