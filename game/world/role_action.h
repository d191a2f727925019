#pragma once

#include "engine/anim/mesh_animator.h"
#include "engine/core/component.h"

namespace sinkhole {

// What a pedestrian's body can be asked to do.
class IAction {
 public:
  virtual ~IAction() = default;
  virtual void Idle() = 0;
  virtual void Walk() = 0;
  virtual void Run() = 0;
};

// Plays a pedestrian's clips "Idle", "Walk" and "Run" on the animation
// player below it, at `Speed`.
class RoleAction final : public engine::Component, public IAction {
 public:
  engine::Ref<engine::MeshAnimator> animator;
  float Speed = 1.5f;

  void OnCreate() override;
  void Idle() override { Play("Idle"); }
  void Walk() override { Play("Walk"); }
  void Run() override { Play("Run"); }

 private:
  void Play(const char* clip);
};

}  // namespace sinkhole
