/*
 * Drives the blocks of a level: one near the level hole moves to the hole's layer and is pushed
 * down, scores once if tagged, and is switched off deep below. Separately, CubParent settles a
 * Count for its group and CubeCell, two levels beneath, reads it to choose which child to show, so
 * the group's OnStart has to run before its cells'.
 */
#include "game/level/gk_building.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "engine/scene/render_components.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_player.h"
#include "game/state/common_data.h"
#include "game/state/layer_mgr.h"

namespace sinkhole {

void GKBuilding::OnCreate() {
  object().SetLayer(LayerMgr::Building);
  engine::Rigidbody* rb = object().GetComponent<engine::Rigidbody>();
  if (!rb) rb = object().AddComponent<engine::Rigidbody>();
  rb->SetKinematic(false);
  // Track blocks are authored resting on the ground: start them asleep
  // instead of paying a second of simulation for every block of a level.
  rb->Sleep();
  Rigbody = rb;
}

bool GKBuilding::Scores() const { return object().CompareTag(kScoringTag); }

void GKBuilding::Update() {
  // A push given while physics does not step would all land on the next step.
  if (CommonData::IsSuspended) return;
  engine::Transform& t = transform();
  GKPlayer* hole = PlayerPool::GkPlayer();
  if (hole && !hole->destroying()) {
    const float d = glm::distance(t.position(), hole->transform().position());
    // The distance includes height, so a block that has sunk HoleRadius or more below the hole
    // returns to the Building layer and is pushed no further.
    if (d < hole->HoleRadius) {
      object().SetLayer(hole->Layer);
      if (engine::Rigidbody* rb = Rigbody.get()) {
        rb->SetKinematic(false);
        const float m = rb->mass();
        // The force grows faster than the mass: mass 1 gets 400, mass 4 gets 3200, or 800 per unit
        // of mass.
        rb->AddForce(engine::Vec3(0, -1, 0) * 400.0f * m * std::sqrt(m));
      }
    } else {
      object().SetLayer(LayerMgr::Building);
    }
  }
  const float y = t.position().y;
  if (y < -3 && !IsEated && Scores()) {
    // Set even when there is no hole to credit, so the block cannot score later.
    IsEated = true;
    if (hole && !hole->destroying()) hole->AddScore(1);
  }
  // Comes after the scoring test, so a block that drops past both depths in one frame still
  // counts.
  if (y < -10) object().SetActive(false);
}

void CubParent::OnStart() {
  if (CommonData::IsReset) {
    // A reset takes the remembered count instead of drawing again.
    Count = _histroyCount;
    return;
  }
  int threshold;
  switch (PType) {
    case 1:
      threshold = CommonData::SimpleCount;
      break;
    case 2:
      threshold = CommonData::SimpleCount + CommonData::MiddleCount;
      break;
    case 3:
      threshold = CommonData::SimpleCount + CommonData::MiddleCount + CommonData::BigCount;
      break;
    default:
      _histroyCount = Count;
      return;
  }
  // The level must exceed the threshold: if SimpleCount were 10 and MiddleCount 5, type 2 would
  // still get 0 at level 15 and draw from level 16.
  Count = CommonData::UserData.Level > threshold ? engine::Random::Range(0, 3) : 0;
  _histroyCount = Count;
}

void CubeCell::OnStart() {
  engine::SceneObject* parent = object().parent();
  engine::SceneObject* grand = parent ? parent->parent() : nullptr;
  if (grand) {
    if (auto* group = grand->GetComponent<CubParent>()) Count = group->Count;
  }
  const auto kids = object().children();
  for (engine::SceneObject* child : kids) child->SetActive(false);
  // 1 shows the first child and 2 the second, in place of the cell's own mesh; with another count
  // the children stay hidden and the mesh is left as it was.
  if (Count == 1 || Count == 2) {
    const size_t index = static_cast<size_t>(Count - 1);
    if (index < kids.size()) kids[index]->SetActive(true);
    if (auto* mesh = object().GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
  }
}

}  // namespace sinkhole
