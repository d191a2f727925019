/*
 * Passes clip requests to the animator found below the object at creation; without one, nothing
 * plays and nothing fails.
 */
#include "game/world/role_action.h"

#include "engine/core/scene_object.h"

namespace sinkhole {

void RoleAction::OnCreate() {
  animator = object().GetComponentInChildren<engine::MeshAnimator>(true);
  if (engine::MeshAnimator* a = animator.get()) a->speed = Speed;
}

void RoleAction::Play(const char* clip) {
  if (engine::MeshAnimator* a = animator.get()) a->Play(clip);
}

}  // namespace sinkhole
