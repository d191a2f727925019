/*
 * Moves pedestrians along a fixed heading and gives them a new one when they get stuck. Being
 * enabled picks a heading and restarts the progress check; each Update first runs that check, then
 * takes a step and turns the model. Being disabled moves the walker back to its spawner and takes
 * it out of the pool.
 */
#include "game/world/base_role.h"

#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/random.h"
#include "game/world/npc_spawner.h"

namespace sinkhole {

namespace {
// A second of 1/60 s frames adds up to a hair under 1 in floats.
constexpr float kProgressInterval = 1.0f - 1e-4f;
// At the default speed of 1.5 a free walker covers about 1.5 units per check, so less than 1 means
// it is held up.
constexpr float kMinProgress = 1.0f;
}  // namespace

void BaseRole::BindParts() {
  engine::SceneObject& o = object();
  if (!Action) Action = o.GetComponentInChildren<RoleAction>(true);
  if (!NavMeshAgent) NavMeshAgent = o.GetComponentInChildren<engine::NavMeshAgent>(true);
  if (!TrModel) TrModel = o.FindChild("Model");
}

void NPC::OnCreate() { BindParts(); }

void NPC::ChangeAction() {
  const int a = MoveAngle;
  // Neither range can be empty: 90 draws from 180 to 359, and 91 leaves just 0.
  MoveAngle = a <= 90 ? engine::Random::Range(a + 90, 360) : engine::Random::Range(0, a - 90);
  Radians = static_cast<float>(MoveAngle) * std::numbers::pi_v<float> / 180.0f;
}

void NPC::OnEnable() {
  ChangeAction();
  CurTime = 0;
  LastPosition = transform().position();
  if (RoleAction* action = Action.get()) action->Walk();
}

void NPC::CheckProgress(float dt) {
  CurTime += dt;
  if (CurTime < kProgressInterval) return;
  const engine::Vec3 here = transform().position();
  if (glm::distance(here, LastPosition) < kMinProgress) ChangeAction();
  CurTime = 0;
  LastPosition = here;
}

void NPC::Update() {
  const float dt = object().world().time().deltaTime;
  CheckProgress(dt);
  const engine::Vec3 step = engine::Vec3(std::cos(Radians), 0, std::sin(Radians)) * WalkSpeed * dt;
  if (engine::NavMeshAgent* agent = NavMeshAgent.get()) {
    agent->Move(step);
  } else {
    transform().Translate(step, engine::Space::World);
  }
  if (engine::SceneObject* model = TrModel.get()) {
    // Yaw 0 faces +z while heading 0 is +x, hence 90 minus the heading: heading 0 gives yaw 90,
    // heading 90 gives yaw 0.
    model->transform().SetEulerAngles({0, 90.0f - static_cast<float>(MoveAngle), 0});
  }
}

void NPC::OnDisable() {
  // Back to its spawner, out of the pool, until the spawner brings it back.
  transform().SetLocalPosition({0, 0, 0});
  NPCPool::RemoveNpc(this);
}

}  // namespace sinkhole
