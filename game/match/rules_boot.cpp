/*
 * Brings the rules up in dependency order: component types and asset scenes first, then tables and
 * the player's record, then SceneMgr, which uses them.
 */
#include "game/match/rules_boot.h"

#include "engine/assets/instantiate.h"
#include "engine/core/world.h"
#include "framework/core/log.h"
#include "framework/resources/sresources.h"
#include "game/match/rules_components.h"
#include "game/match/scene_mgr.h"
#include "game/state/common_data.h"
#include "presentation/sound/s_sound_manager.h"

namespace sinkhole {

void BootRules(engine::World& world) {
  RegisterRulesComponents();
  engine::UseAssetScenes(world);
  vorn::Log::IsOpen = false;  // quiet, as start-up leaves the game unless the log is asked for
  vorn::SResources::Mode = vorn::LoadMode::Resources;
  ConfigMgr::Init();
  ClipsManager::Init();
  // Must precede SceneMgr, which takes its level and skin from this record.
  CommonData::UserData = UserData{};
  SSoundManager::AllSoundActive(CommonData::UserData.IsSound);
  SceneMgr::Instance()->Init();
  world.LoadScene("map");
}

}  // namespace sinkhole
