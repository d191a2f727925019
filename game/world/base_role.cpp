#include "game/world/base_role.h"

#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"
#include "game/world/base_building.h"
#include "game/world/npc_spawner.h"
#include "game/world/scene_tools.h"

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

void NPC::OnCreate() {
  BindParts();
  // Its body stays off while it walks: the legs move it, not the physics.
  SceneTools::AddBuilding(transform());
  if (BaseBuilding* b = object().GetComponent<BaseBuilding>()) {
    building_ = b;
    b->ReturnsByItself = false;
    if (engine::Rigidbody* body = b->Rigbody.get()) body->SetEnabled(false);
  }
}

bool NPC::Caught() const {
  const BaseBuilding* b = building_.get();
  const engine::Rigidbody* body = b ? b->Rigbody.get() : nullptr;
  return body && body->enabled();
}

void NPC::ChangeAction() {
  const int a = MoveAngle;
  // Neither range can be empty: 90 draws from 180 to 359, and 91 leaves just 0.
  MoveAngle = a <= 90 ? engine::Random::Range(a + 90, 360) : engine::Random::Range(0, a - 90);
  Radians = static_cast<float>(MoveAngle) * std::numbers::pi_v<float> / 180.0f;
}

void NPC::OnEnable() {
  // Back from a hole: upright on its legs, a free walker of the city again.
  if (BaseBuilding* b = building_.get()) {
    if (engine::Rigidbody* body = b->Rigbody.get()) body->SetEnabled(false);
    transform().SetRotation(engine::Quat(1, 0, 0, 0));
    b->BackInTheCity();
  }
  screaming_ = false;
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
  if (Caught()) {
    if (!screaming_ && Action) Action->Run();
    screaming_ = true;
    return;
  }
  Walk(object().world().time().deltaTime);
}

void NPC::Walk(float dt) {
  CheckProgress(dt);
  const engine::Vec3 step = engine::Vec3(std::cos(Radians), 0, std::sin(Radians)) * WalkSpeed * dt;
  if (engine::NavMeshAgent* agent = NavMeshAgent.get()) {
    agent->Move(step);
  } else {
    transform().Translate(step, engine::Space::World);
  }
  if (engine::SceneObject* model = TrModel.get()) {
    model->transform().SetEulerAngles({0, 90.0f - static_cast<float>(MoveAngle), 0});
  }
}

void NPC::OnDisable() {
  // Back to its spawner, out of the pool, until the spawner brings it back.
  transform().SetLocalPosition({0, 0, 0});
  NPCPool::RemoveNpc(this);
}

}  // namespace sinkhole
