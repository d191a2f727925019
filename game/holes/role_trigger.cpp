#include "game/holes/role_trigger.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/holes/base_hole.h"
#include "game/state/layer_mgr.h"
#include "game/world/base_building.h"

namespace sinkhole {

void RoleTrigger::OnCreate() { object().SetLayer(LayerMgr::Trigger); }

void RoleTrigger::OnTriggerStay(engine::Collider& other) {
  BaseHole* hole = Hole.get();
  if (!hole) return;
  SwallowHole(*hole, other);
  ClaimBuilding(*hole, other);
}

void RoleTrigger::SwallowHole(BaseHole& hole, engine::Collider& other) {
  if (other.object().layer() != LayerMgr::Trigger) return;
  const RoleTrigger* theirs = other.object().GetComponent<RoleTrigger>();
  BaseHole* prey = theirs ? theirs->Hole.get() : nullptr;
  if (!prey || prey->RoleLevel >= hole.RoleLevel) return;
  // A hole that has just come back gets its double-speed seconds to get away:
  // it comes back where it was swallowed, inside the hole that swallowed it.
  if (prey->ReviveTime > 0) return;
  const float d = glm::distance(transform().position(), other.transform().position());
  // HoleRadius is a diameter: the prey's opening lies wholly inside ours.
  if (d <= (hole.HoleRadius - prey->HoleRadius) * 0.5f) hole.KillRole(*prey);
}

void RoleTrigger::ClaimBuilding(BaseHole& hole, engine::Collider& other) {
  BaseBuilding* building = other.object().GetComponent<BaseBuilding>();
  if (!building || building->EateSize > hole.HoleRadius) return;
  const CityHole* holder = building->Hole.get();
  const bool free = other.object().layer() == LayerMgr::Building;
  if (!free && !(holder && holder->RoleLevel < hole.RoleLevel)) return;
  building->object().SetLayer(hole.object().layer());
  building->IsCouldEated = true;
  building->Hole = &hole;
}

void RoleTrigger::OnTriggerExit(engine::Collider& other) {
  if (other.object().layer() == LayerMgr::Trigger) return;
  // Only the flag is cleared; layer and holder stay as claimed.
  if (BaseBuilding* building = other.object().GetComponent<BaseBuilding>()) building->IsCouldEated = false;
}

}  // namespace sinkhole
