#include "game/holes/player_pool.h"

#include "engine/assets/asset.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/flow/common_data.h"
#include "game/level/gk_player.h"

namespace sinkhole {

GKPlayer* PlayerPool::LoadGkPlayer(int curSkinId) {
  const auto* row = ConfigMgr::SkinRow(curSkinId);
  if (!row || row->size() < 4) {
    vorn::Log::Error("no skin table row for skin ", curSkinId);
    return nullptr;
  }
  vorn::Log::Debug("holeStr: ", (*row)[1]);
  engine::SceneObject* role = vorn::SceneExtend::CreateLocalEmptyChild(TrParent.get(), "Role");
  GKPlayer* player = role->AddComponent<GKPlayer>();
  gkPlayer_ = player;
  auto tmpl = vorn::SResources::Load<engine::Template>("Prefabs/Holes/" + (*row)[1]);
  engine::SceneObject* model = vorn::SceneExtend::CreateLocalChildByTemplate(role, tmpl);
  if (!model) {
    vorn::Log::Error("missing hole template Prefabs/Holes/", (*row)[1]);
    return player;
  }
  player->TrModel = model;
  player->AddSkin((*row)[2], "skin_" + std::to_string(curSkinId), (*row)[3]);
  return player;
}

}  // namespace sinkhole
