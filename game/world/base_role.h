#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_components.h"
#include "game/world/role_action.h"

namespace sinkhole {

class BaseBuilding;

// A pedestrian of the city: its body's animations, its visible model and the
// agent that keeps it on the navigation mesh.
class BaseRole : public engine::Component {
 public:
  float WalkSpeed = 1.5f;
  engine::Ref<RoleAction> Action;
  engine::Ref<engine::SceneObject> TrModel;
  engine::Ref<engine::NavMeshAgent> NavMeshAgent;

  // Fills the parts the template left unset from the object's own tree:
  // the first RoleAction and agent below it, and its child "Model".
  void BindParts();
};

// A walker: holds a heading, walks along it on the navigation mesh and turns
// by at least 90° whenever it has not got a unit further in a second. With a
// box collider it is swallowable like a building: a hole's pull takes it off
// its legs, and its spawner brings it back when it has fallen in.
class NPC final : public BaseRole {
 public:
  int MoveAngle = 0;  // whole degrees, 0 … 359; 0 is +x, 90 is +z
  float Radians = 0;
  float CurTime = 0;
  engine::Vec3 LastPosition{0, 0, 0};

  void ChangeAction();

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // A hole's pull has it: it walks no more until its spawner brings it back.
  bool Caught() const;

 private:
  void CheckProgress(float dt);
  void Walk(float dt);
  engine::Ref<BaseBuilding> building_;
  bool screaming_ = false;  // its legs run in the air since it was caught
};

}  // namespace sinkhole
