/*
 * Holds one character's task state: the picked giver, the current heading and the enemy it goes
 * for. PickTask, SearchEnemy and FinishTask set the heading, Destination turns it into a position,
 * and Move, InAttackRange and Attack depend on that position, so nothing moves or strikes before a
 * heading is chosen. Damage passes from Attack to TakeHit, which destroys the enemy's object once
 * its health is used up.
 */
#include "framework/ai/ai_character.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/random.h"

namespace vorn {

void AiEnemy::TakeHit(int damage) {
  // A beaten enemy takes no more damage, so Destroy is requested once at most from here.
  if (Defeated()) return;
  Health -= std::max(0, damage);
  if (Defeated()) object().Destroy();
}

void AiCharacter::SetTaskGivers(const engine::Vec3& first, const engine::Vec3& second) {
  _givers[0] = first;
  _givers[1] = second;
}

int AiCharacter::PickTask() {
  _task = engine::Random::Range(0, 2);
  _heading = Heading::Giver;
  _enemy.reset();
  return _task;
}

std::optional<engine::Vec3> AiCharacter::Destination() const {
  switch (_heading) {
    case Heading::Giver:
      return _givers[_task == 1 ? 1 : 0];
    case Heading::Enemy:
      if (_enemy.isNull() || _enemy->Defeated()) return std::nullopt;
      return _enemy->transform().position();
    case Heading::Nowhere:
      break;
  }
  return std::nullopt;
}

bool AiCharacter::InAttackRange() const {
  const auto destination = Destination();
  return destination && glm::distance(transform().position(), *destination) <= AttackRange;
}

void AiCharacter::Move() {
  const auto destination = Destination();
  if (!destination) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 offset = *destination - here;
  const float distance = glm::length(offset);
  const float step = std::max(0.0f, MoveSpeed) * object().world().time().deltaTime;
  // Landing exactly on the destination also keeps a distance of 0 out of the division below. At
  // speed 6 and a frame of 0.02 s the step is 0.12: from 0.1 away it arrives, from 3 away it
  // covers 0.04 of the offset.
  if (distance <= step) {
    transform().SetPosition(*destination);
  } else {
    transform().SetPosition(here + offset * (step / distance));
  }
}

bool AiCharacter::SearchEnemy() {
  const engine::Vec3 here = transform().position();
  AiEnemy* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (AiEnemy* enemy : object().world().FindAll<AiEnemy>()) {
    if (enemy->Defeated() || &enemy->object() == &object()) continue;
    const float d = glm::distance(here, enemy->transform().position());
    if (d < best) {
      best = d;
      nearest = enemy;
    }
  }
  // The heading changes even when no enemy was found; Destination is then empty and Move stands
  // still.
  _heading = Heading::Enemy;
  _enemy = nearest;
  return nearest != nullptr;
}

void AiCharacter::Attack() {
  AiEnemy* enemy = Target();
  if (!enemy || enemy->destroying() || enemy->Defeated() || !InAttackRange()) return;
  ++_hits;
  enemy->TakeHit(AttackDamage);
  if (enemy->Defeated()) ++_kills;
}

void AiCharacter::FinishTask() {
  _heading = Heading::Giver;
  _enemy.reset();
}

}  // namespace vorn
