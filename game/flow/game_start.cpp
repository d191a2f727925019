#include "game/flow/game_start.h"

#include "engine/core/world.h"
#include "engine/scene/render_components.h"
#include "framework/core/log.h"
#include "framework/resources/sresources.h"
#include "game/match/scene_mgr.h"
#include "game/state/common_data.h"
#include "game/state/local_data_mgr.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

void GameStart::LoadUserData() {
  const std::string& text = LocalDataMgr::JsonData;
  if (text.empty()) {
    CommonData::UserData = UserData{};
    return;
  }
  std::vector<UserData::Repair> repairs;
  std::optional<UserData> parsed = UserData::FromJson(text, &repairs);
  if (!parsed) {
    LocalDataMgr::Instance()->QuarantineBadSave("it is not a valid record");
    CommonData::UserData = UserData{};
    return;
  }
  // A skin the table does not know cannot be drawn.
  if (!ConfigMgr::SkinRow(parsed->CurSkinId)) {
    repairs.push_back({"CurSkinId " + std::to_string(parsed->CurSkinId) + " is not a skin of the game; " +
                       std::to_string(UserData::kDefaultSkin) + " is worn"});
    parsed->CurSkinId = UserData::kDefaultSkin;
    if (!parsed->Owns(UserData::kDefaultSkin))
      parsed->SkinList.insert(parsed->SkinList.begin(), UserData::kDefaultSkin);
  }
  CommonData::UserData = std::move(*parsed);
  // The first tick writes the record in the game's own form: a save in any
  // other (a key written twice, a field repaired) is kept as it was.
  if (text != CommonData::UserData.ToJson()) LocalDataMgr::Instance()->KeepOriginal(text, repairs);
}

void GameStart::OnCreate() {
  // Quiet unless the player asked for the log.
  vorn::Log::IsOpen = KeepLog;
  vorn::SResources::Mode = ResourceMode;
  // Must come before LoadUserData: with an empty table every worn skin would look unknown and be
  // replaced.
  ConfigMgr::Init();
  engine::RenderSettings::Current().targetFrameRate = 60;
  SDKManager::Instance()->Init();
  AdManager::Instance()->Init();
  UMManager::Init();
  VornAdManager::Instance()->Init();
  ClipsManager::Init();
  LocalDataMgr::Instance()->Init();
  LoadUserData();
  // Set after the record is loaded; a save tick with this action in place earlier would overwrite
  // JsonData with a default record.
  LocalDataMgr::UpdateAction = [] { LocalDataMgr::JsonData = CommonData::UserData.ToJson(); };
  SSoundManager::AllSoundActive(CommonData::UserData.IsSound);
  SDKManager::IsVibrate = CommonData::UserData.IsShake;
  StartUi();
  SceneMgr::Instance()->Init();
  ShowSplash();
  engine::World::Current().LoadScene("map");
}

}  // namespace sinkhole
