/*
 * Gathers the separate registration calls of the engine, framework, presentation and game modules
 * into one, which BootRules makes before SceneMgr loads its first prefab.
 */
#include "game/match/rules_components.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/ui_components.h"
#include "framework/core/screen_log.h"
#include "game/holes/hole_components.h"
#include "game/level/level_components.h"
#include "game/world/world_components.h"
#include "presentation/presentation_components.h"

namespace sinkhole {

void RegisterRulesComponents() {
  engine::RegisterEngineComponents();
  engine::RegisterUiComponents();
  vorn::RegisterCoreComponents();
  RegisterPresentationComponents();
  RegisterWorldComponents();
  RegisterHoleComponents();
  RegisterLevelComponents();
}

}  // namespace sinkhole
