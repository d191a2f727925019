/*
 * Sorts skin ids into their kinds by list lookup, and fills the skin table and sound clips the
 * game shares. Both live in static members, so ConfigMgr::Init must run before SkinRow can find a
 * row, and ClipsManager::Init before a clip is played. The ownership check reads the player's
 * record in CommonData::UserData.
 */
#include "game/state/common_data.h"

#include <algorithm>

#include "framework/resources/sresources.h"
#include "game/state/csv_helper.h"

namespace sinkhole {
namespace {
bool Contains(const std::vector<int>& list, int key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}
}  // namespace

bool CommonData::IsClassic(int key) { return Contains(ClassisList, key); }
bool CommonData::IsCoin(int key) { return Contains(CoinList, key); }
bool CommonData::IsTeshu(int key) { return Contains(TeshuList, key); }

bool CommonData::IsTeshuFinish() {
  bool all = true;
  for (int id : TeshuList) {
    if (!Contains(UserData.SkinList, id)) all = false;
  }
  return all;
}

void ConfigMgr::Init() { SkinDict = CSVHelper::Read("Configs/Skin"); }

const std::vector<std::string>* ConfigMgr::SkinRow(int skinId) {
  // Rows are keyed by text, so skin 16 is looked up as "16".
  return SkinDict.Find(std::to_string(skinId));
}

void ClipsManager::Init() {
  using vorn::SResources;
  CoinClip = SResources::Load<engine::AudioClipAsset>("AudioClip/coin");
  WinClip = SResources::Load<engine::AudioClipAsset>("AudioClip/win");
  BgClip = SResources::Load<engine::AudioClipAsset>("AudioClip/bgm");
  LoseClip = SResources::Load<engine::AudioClipAsset>("AudioClip/lose");
  btnClip = SResources::Load<engine::AudioClipAsset>("AudioClip/btn");
  unlockClip = SResources::Load<engine::AudioClipAsset>("AudioClip/unlock");
  GrowClip = SResources::Load<engine::AudioClipAsset>("AudioClip/grow");
  for (size_t i = 0; i < SwallowClips.size(); ++i) {
    // File numbers start at 1 and the array at 0: index 0 loads swallow_1, index 7 swallow_8.
    SwallowClips[i] = SResources::Load<engine::AudioClipAsset>("AudioClip/swallow_" + std::to_string(i + 1));
  }
}

}  // namespace sinkhole
