#include "game/world/scene_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/platform/random.h"
#include "engine/scene/render_components.h"
#include "framework/core/log.h"
#include "game/world/base_building.h"

namespace sinkhole {

using engine::Ref;
using engine::SceneObject;

void SceneTools::OnCreate() {
  // The total starts again with each level, while Buildings is not cleared here; old entries leave
  // through OnDestroy or the pruning in GetCouldEateBuilding.
  SumScore = 0;
  vorn::Log::Debug("SceneTools Awake: ", object().name());
  TrGenerateNodes = object().FindChild("Tr_GenerateNodes");
  GetSceneObj = &object();
  if (SceneObject* people = TrPeople.get()) {
    // People are taken as direct children, whereas buildings below are found by their box
    // colliders at whatever depth.
    for (SceneObject* person : people->children()) AddBuilding(person->transform());
  }
  if (SceneObject* buildings = TrBuildings.get()) {
    for (engine::BoxCollider* box : buildings->GetComponentsInChildren<engine::BoxCollider>()) {
      if (box->enabled()) AddBuilding(box->transform());
    }
  }
  SceneLight = object().GetComponentInChildren<engine::Light>(true);
  vorn::Log::Warning("Building Count: ", Buildings.size(), " --- SumScore:", SumScore);
}

void SceneTools::OnDestroy() {
  // Only this level's entries go: a level built to replace this one may
  // have registered its own before this one is freed.
  Unlist([this](const BaseBuilding& b) { return b.object().IsChildOf(&object()); });
  if (GetSceneObj == &object()) {
    GetSceneObj.reset();
    TrGenerateNodes.reset();
    SceneLight.reset();
  }
}

void SceneTools::AddBuilding(engine::Transform& tr) {
  SceneObject& o = tr.object();
  // The two conditions drop an object silently, so a person without a box collider never enters
  // the registry this way.
  if (!o.activeInHierarchy() || !o.GetComponent<engine::BoxCollider>()) return;
  BaseBuilding* building = o.GetComponent<BaseBuilding>();
  if (!building) building = o.AddComponent<BaseBuilding>();
  const size_t before = Buildings.size();
  AddBuilding(*building);
  // The score counts only when the list grew, so registering the same object twice does not add
  // its score twice.
  if (Buildings.size() > before) SumScore += building->Score;
}

// The flag spares a search of the whole registry for every one of a city's
// two thousand objects.
void SceneTools::AddBuilding(BaseBuilding& building) {
  if (building.registered_) return;
  building.registered_ = true;
  Buildings.emplace_back(&building);
}

template <class Pred>
void SceneTools::Unlist(Pred leaves) {
  std::erase_if(Buildings, [&leaves](const Ref<BaseBuilding>& ref) {
    BaseBuilding* b = ref.get();
    if (b && !leaves(*b)) return false;
    if (b) b->registered_ = false;
    return true;
  });
}

// The registry lists each building once (AddBuilding sees to it), so the
// result needs no check for doubles: with two thousand buildings that check
// cost more than all the rest of a rival's growth.
std::vector<Ref<BaseBuilding>> SceneTools::GetCouldEateBuilding(float size) {
  Unlist([](const BaseBuilding& b) { return !b.object().activeInHierarchy(); });
  std::vector<Ref<BaseBuilding>> result;
  for (const Ref<BaseBuilding>& b : Buildings) {
    const BaseBuilding& building = *b.get();
    if (building.EateSize >= size || std::fabs(building.transform().position().y) >= size) continue;
    result.push_back(b);
  }
  return result;
}

engine::Vec3 SceneTools::GetPlayerGeneratePosition() {
  SceneObject* nodes = TrGenerateNodes.get();
  const int count = nodes ? nodes->childCount() : 0;
  if (count == 0) {
    vorn::Log::Error("the city level has no spawn nodes under Tr_GenerateNodes; spawning at the origin");
    return {0, 0, 0};
  }
  // The count is at least 1 here, so the draw has a node to choose from.
  return nodes->child(engine::Random::Range(0, count))->transform().position();
}

}  // namespace sinkhole
