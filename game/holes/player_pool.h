#pragma once

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace sinkhole {

class GKPlayer;

// The registry of holes. Level mode uses the parent of every hole and the
// slot of the one level hole.
class PlayerPool {
 public:
  static inline engine::Ref<engine::SceneObject> TrParent;

  static GKPlayer* GkPlayer() { return gkPlayer_.get(); }
  // Creates the level hole dressed in skin `curSkinId` under TrParent and puts
  // it in the slot; nothing (logged) when the skin has no row in the table.
  static GKPlayer* LoadGkPlayer(int curSkinId);

 private:
  static inline engine::Ref<GKPlayer> gkPlayer_;
};

}  // namespace sinkhole
