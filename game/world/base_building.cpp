#include "game/world/base_building.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/render_components.h"
#include "framework/core/timer.h"
#include "game/state/common_data.h"
#include "game/state/layer_mgr.h"
#include "game/world/city_hole.h"
#include "game/world/scene_tools.h"

namespace sinkhole {

using engine::Vec3;

void BaseBuilding::OnCreate() {
  engine::BoxCollider* box = object().GetComponent<engine::BoxCollider>();
  BCollider = box;
  const Vec3 s = box ? box->size() : Vec3(0);
  EateSize = s.x > s.z ? s.x : s.z;
  HighSize = s.y;
  // A 3 by 2 footprint gives EateSize 3 and 4 points; without a collider the size is 0 and the
  // score 1.
  Score = static_cast<int>(std::floor(EateSize)) + 1;
  object().SetLayer(LayerMgr::Building);
  object().SetTag("Building");
  engine::Rigidbody* body = object().GetComponent<engine::Rigidbody>();
  if (!body) body = object().AddComponent<engine::Rigidbody>();
  body->SetMass(EateSize);
  body->SetDrag(std::sqrt(EateSize));
  body->SetKinematic(false);
  body->SetUseGravity(true);
  Rigbody = body;
  IsCouldEated = false;
  IsOnLight = true;
  _orignPosition = transform().position();
  _orignAngles = transform().localEulerAngles();
}

// A city switched on for a match brings its bodies back awake; they stand
// on the ground, and asleep they cost nothing until a hole pulls them.
void BaseBuilding::OnEnable() { settle_ = true; }

void BaseBuilding::Update() {
  if (settle_) {
    settle_ = false;
    if (engine::Rigidbody* body = Rigbody.get(); body && !Hole) body->Sleep();
  }
  if (IsOnLight) {
    const CityHole* player = CityHole::PlayersHole.get();
    if (player && HighSize + 8 < static_cast<float>(player->RoleLevel)) SwitchShadowsOffForGood();
  }
  if (!CommonData::GameStart && IsCouldEated) return;
  const float y = transform().position().y;
  if (y < -10 - HighSize) {
    object().SetActive(false);
    return;
  }
  const CityHole* hole = Hole.get();
  if (y <= -HighSize || !hole) return;
  curTime += object().world().time().deltaTime;
  if (curTime < _jiangeTime) return;
  curTime = 0;
  Pull(*hole, _jiangeTime);
}

void BaseBuilding::Pull(const CityHole& hole, float /*dt*/) {
  engine::Rigidbody* body = Rigbody.get();
  if (!body) return;
  body->SetKinematic(false);
  const Vec3 p = transform().position();
  const float d = glm::distance(Vec3(p.x, 0, p.z), hole.transform().position());
  if (d <= hole.HoleRadius * 0.5f + 0.05f * hole.MoveSpeed) {
    // A walker's body is off while its legs carry it: the hole has it now.
    if (!body->enabled()) body->SetEnabled(true);
    const float m = body->mass();
    body->AddForce(Vec3(0, -1, 0) * 400.0f * m * std::sqrt(m));
  } else {
    // Drifted out of reach: back on the ground, still linked until another hole claims it.
    object().SetLayer(LayerMgr::Building);
  }
}

void BaseBuilding::SwitchShadowsOffForGood() {
  IsOnLight = false;
  for (engine::MeshRenderer* r : object().GetComponentsInChildren<engine::MeshRenderer>())
    r->castShadows = false;
}

void BaseBuilding::OnDisable() {
  // Destroying an object switches it off before its destruction hook runs;
  // a building that goes with its level pays nothing.
  if (destroying() || object().destroying()) _isDestroy = true;
  CityHole* hole = Hole.get();
  if (!hole || _isDestroy || !CommonData::GameStart) return;
  hole->AddScore(Score);
  Hole.reset();
  if (CommonData::GameMode != 3 || !ReturnsByItself || EateSize > ReturnsUpTo) return;
  engine::Ref<BaseBuilding> self(this);
  vorn::SceneExtend::Invoke(&object(), ReturnDelay, [self] {
    if (BaseBuilding* b = self.get()) b->ComeBack();
  });
}

void BaseBuilding::ComeBack() {
  transform().SetPosition(_orignPosition);
  transform().SetLocalEulerAngles(_orignAngles);
  object().SetActive(true);
  if (engine::Rigidbody* body = Rigbody.get()) body->SetKinematic(true);
  BackInTheCity();
}

void BaseBuilding::BackInTheCity() {
  object().SetLayer(LayerMgr::Building);
  Hole.reset();
  IsCouldEated = false;
  curTime = 0;
  SceneTools::AddBuilding(*this);
}

void BaseBuilding::OnDestroy() { _isDestroy = true; }

}  // namespace sinkhole
