// The level hole's slot of the hole registry. The registry belongs to the
// holes and stands below the level, which owns the level hole's type: the
// part of the registry that makes and hands out that hole is kept here,
// beside it.
#include "engine/assets/asset.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_player.h"
#include "game/state/common_data.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

GKPlayer* PlayerPool::LoadGkPlayer(int curSkinId) {
  const auto* row = ConfigMgr::SkinRow(curSkinId);
  if (!row || row->size() < 4) {
    vorn::Log::Error("no skin table row for skin ", curSkinId);
    return nullptr;
  }
  vorn::Log::Debug("holeStr: ", (*row)[1]);
  SceneObject* role = SE::CreateLocalEmptyChild(TrParent.get(), "Role");
  GKPlayer* player = role->AddComponent<GKPlayer>();
  gkPlayer_ = player;
  auto tmpl = vorn::SResources::Load<engine::Template>("Prefabs/Holes/" + (*row)[1]);
  SceneObject* model = SE::CreateLocalChildByTemplate(role, tmpl);
  if (!model) {
    vorn::Log::Error("missing hole template Prefabs/Holes/", (*row)[1]);
    return player;
  }
  player->TrModel = model;
  player->AddSkin((*row)[2], "skin_" + std::to_string(curSkinId), (*row)[3]);
  return player;
}

GKPlayer* PlayerPool::GkPlayer() { return gkPlayer_.get(); }

}  // namespace sinkhole
