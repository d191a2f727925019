#include "game/flow/game_start.h"

#include "engine/core/world.h"
#include "engine/scene/render_components.h"
#include "framework/core/log.h"
#include "framework/resources/sresources.h"
#include "game/flow/common_data.h"
#include "game/flow/local_data_mgr.h"
#include "game/flow/scene_mgr.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

void GameStart::LoadUserData() {
  const std::string& text = LocalDataMgr::JsonData;
  if (text.empty()) {
    CommonData::UserData = UserData{};
    return;
  }
  if (auto parsed = UserData::FromJson(text)) {
    CommonData::UserData = *parsed;
  } else {
    LocalDataMgr::Instance()->QuarantineBadSave();
    CommonData::UserData = UserData{};
  }
  // A record edited by hand may name a level or skin the game cannot show.
  UserData& d = CommonData::UserData;
  if (d.Level < 1) d.Level = 1;
  if (!ConfigMgr::SkinRow(d.CurSkinId)) {
    vorn::Log::Warning("LocalDataMgr: unknown skin ", d.CurSkinId, " in the save; wearing 101");
    d.CurSkinId = 101;
  }
}

void GameStart::OnCreate() {
  vorn::Log::IsOpen = false;
  vorn::SResources::Mode = ResourceMode;
  ConfigMgr::Init();
  engine::RenderSettings::Current().targetFrameRate = 60;
  SDKManager::Instance()->Init();
  AdManager::Instance()->Init();
  UMManager::Init();
  VornAdManager::Instance()->Init();
  ClipsManager::Init();
  LocalDataMgr::Instance()->Init();
  LoadUserData();
  LocalDataMgr::UpdateAction = [] { LocalDataMgr::JsonData = CommonData::UserData.ToJson(); };
  SSoundManager::AllSoundActive(CommonData::UserData.IsSound);
  SDKManager::IsVibrate = CommonData::UserData.IsShake;
  StartUi();
  SceneMgr::Instance()->Init();
  ShowSplash();
  engine::World::Current().LoadScene("map");
}

}  // namespace sinkhole
