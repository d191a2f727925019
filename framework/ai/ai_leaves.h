#pragma once

#include "framework/ai/behavior.h"

namespace vorn {

class AiCharacter;
class AiController;

// The leaves of the AiController's tree. Each reaches its character through
// the tree's controller; without one a leaf fails.

// Succeeds when the character is within reach of where it heads, else fails.
class InRangeCondition : public Condition {
 public:
  Status Update() override;
};

// Steps the character toward where it heads; it never finishes on its own.
class MoveAction : public Action {
 public:
  Status Update() override;
};

// Takes or hands in the task: a second of talk, then success.
class TaskAction : public Action {
 public:
  void OnInitialize() override;
  Status Update() override;

 private:
  double _startTime = 0;
};

// A second's wind-up, then one strike at the enemy; succeeds.
class AttackAction : public Action {
 public:
  void OnInitialize() override;
  Status Update() override;

 private:
  double _startTime = 0;
};

// Succeeds when there is an enemy to head for, else fails.
class SearchEnemyAction : public Action {
 public:
  Status Update() override;
};

// Turns the character back to the task's giver; succeeds.
class FinishTaskAction : public Action {
 public:
  Status Update() override;
};

}  // namespace vorn
