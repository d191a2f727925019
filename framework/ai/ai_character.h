#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vorn {

// Something the AI character fights; it leaves the scene when its health is gone.
class AiEnemy : public engine::Component {
 public:
  int Health = 3;

  bool Defeated() const { return Health <= 0; }
  void TakeHit(int damage);
};

// The character an AiController drives: it takes a task from one of two task
// givers, walks to its destination, strikes the nearest enemy in reach, and
// walks back to hand the task in. Only the tree decides when it does what.
class AiCharacter : public engine::Component {
 public:
  float MoveSpeed = 6.0f;    // world units per second of game time
  float AttackRange = 1.5f;  // reach, also how close counts as arrived
  int AttackDamage = 1;

  void SetTaskGivers(const engine::Vec3& first, const engine::Vec3& second);

  // Picks one of the two tasks at even chance and heads for its giver.
  int PickTask();
  // Within reach of the destination; false without one.
  bool InAttackRange() const;
  // This frame's step toward the destination, never past it.
  void Move();
  // The nearest enemy still standing becomes the destination; false when there is none.
  bool SearchEnemy();
  // Strikes the enemy it heads for when it is within reach.
  void Attack();
  // Heads back to the giver of the task.
  void FinishTask();

  int Task() const { return _task; }
  int Hits() const { return _hits; }
  int Kills() const { return _kills; }
  AiEnemy* Target() const { return _heading == Heading::Enemy ? _enemy.get() : nullptr; }

 private:
  enum class Heading { Nowhere, Giver, Enemy };
  std::optional<engine::Vec3> Destination() const;

  engine::Vec3 _givers[2] = {{0, 0, 5}, {0, 0, -5}};
  int _task = -1;
  Heading _heading = Heading::Nowhere;
  engine::Ref<AiEnemy> _enemy;
  int _hits = 0;
  int _kills = 0;
};

}  // namespace vorn
