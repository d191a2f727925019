/*
 * Ties the type names used in templates to component classes and, for two of them, to readers that
 * fill their fields.
 */
#include "game/holes/hole_components.h"

#include "engine/assets/component_registry.h"
#include "game/holes/follow_camera.h"
#include "game/holes/role_trigger.h"
#include "game/holes/skin_effect.h"

namespace sinkhole {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterHoleComponents() {
  ComponentRegistry::Register<FollowCamera>(
      "FollowCamera", [](FollowCamera& c, FieldReader& f) { f.ReadComponent("SceneCamera", c.sceneCamera); });
  // No field reader is needed: BaseHole::AddTrigger sets the trigger's Hole in code.
  ComponentRegistry::Register<RoleTrigger>("RoleTrigger");
  ComponentRegistry::Register<SkinEffect>("SkinEffect",
                                          [](SkinEffect& e, FieldReader& f) { f.Read("Sprite", e.Sprite); });
}

}  // namespace sinkhole
