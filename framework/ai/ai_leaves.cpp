/*
 * Links the tree to the character: a leaf looks up its AiCharacter through the controller on each
 * Update, calls it and turns the outcome into a Status. The two waiting leaves note the time in
 * OnInitialize and compare it with the controller's clock on later ticks, so they wait over many
 * frames without blocking one.
 */
#include "framework/ai/ai_leaves.h"

#include "framework/ai/ai_character.h"
#include "framework/ai/ai_controller.h"
#include "framework/core/log.h"

namespace vorn {

namespace {
constexpr double kWaitSeconds = 1.0;

// Gives null for a missing controller as well as for an owner of another type; the helpers below
// check for it.
AiController* OwnerOf(const Behavior& leaf) { return dynamic_cast<AiController*>(leaf.Controller()); }

AiCharacter* CharacterOf(const Behavior& leaf) {
  const AiController* owner = OwnerOf(leaf);
  return owner ? owner->Character() : nullptr;
}

double StartTimeOf(const Behavior& leaf) {
  const AiController* owner = OwnerOf(leaf);
  return owner ? owner->Now() : 0.0;
}

bool Waited(const Behavior& leaf, double startTime) {
  const AiController* owner = OwnerOf(leaf);
  // A wait begun at 12.5 stays unfinished at 13.4 and is over from 13.5 on.
  return owner && owner->Now() - startTime >= kWaitSeconds;
}
}  // namespace

Status InRangeCondition::Update() {
  const AiCharacter* character = CharacterOf(*this);
  if (!character || !character->InAttackRange()) return Status::FAILURE;
  Log::Critical("到达目的地...");
  return Status::SUSCCESS;
}

Status MoveAction::Update() {
  AiCharacter* character = CharacterOf(*this);
  if (!character) return Status::FAILURE;
  character->Move();
  return Status::RUNNING;
}

void TaskAction::OnInitialize() {
  _startTime = StartTimeOf(*this);
  Log::Debug(" --- 准备接受任务 ---");
}

Status TaskAction::Update() {
  if (!CharacterOf(*this)) return Status::FAILURE;
  if (!Waited(*this, _startTime)) return Status::RUNNING;
  Log::Debug(" --- 接受任务成功 ---");
  return Status::SUSCCESS;
}

void AttackAction::OnInitialize() { _startTime = StartTimeOf(*this); }

Status AttackAction::Update() {
  AiCharacter* character = CharacterOf(*this);
  if (!character) return Status::FAILURE;
  if (!Waited(*this, _startTime)) return Status::RUNNING;
  // Attack returns nothing, so the round counts as a success even if the enemy left its reach
  // during the wait.
  character->Attack();
  return Status::SUSCCESS;
}

Status SearchEnemyAction::Update() {
  AiCharacter* character = CharacterOf(*this);
  return character && character->SearchEnemy() ? Status::SUSCCESS : Status::FAILURE;
}

Status FinishTaskAction::Update() {
  AiCharacter* character = CharacterOf(*this);
  if (!character) return Status::FAILURE;
  character->FinishTask();
  return Status::SUSCCESS;
}

}  // namespace vorn
