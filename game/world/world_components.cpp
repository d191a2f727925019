/*
 * Ties type names used in templates to the component classes of the city, with readers for the
 * fields a template may set. The pedestrians' types are registered by the nested call.
 */
#include "game/world/world_components.h"

#include "engine/assets/component_registry.h"
#include "game/world/base_building.h"
#include "game/world/building_anim.h"
#include "game/world/role_components.h"
#include "game/world/scene_tools.h"

namespace sinkhole {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterWorldComponents() {
  RegisterRoleComponents();
  ComponentRegistry::Register<BaseBuilding>("BaseBuilding");
  ComponentRegistry::Register<SceneTools>("SceneTools", [](SceneTools& t, FieldReader& f) {
    // SceneTools::OnCreate walks both trees to list the swallowable objects, and skips one left
    // unset.
    f.ReadObject("TrBuildings", t.TrBuildings);
    f.ReadObject("TrPeople", t.TrPeople);
  });
  ComponentRegistry::Register<BuildingAnim>("BuildingAnim", [](BuildingAnim& a, FieldReader& f) {
    f.Read("UpOffset", a.UpOffset);
    f.Read("DownOffset", a.DownOffset);
  });
}

}  // namespace sinkhole
