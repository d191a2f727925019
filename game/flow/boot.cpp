/*
 * Starts the game in a world, with components registered before the start scene is requested, and
 * flushes the save at shutdown.
 */
#include "game/flow/boot.h"

#include "engine/assets/instantiate.h"
#include "engine/core/world.h"
#include "game/flow/game_components.h"
#include "game/state/local_data_mgr.h"

namespace sinkhole {

void BootGame(engine::World& world) {
  RegisterGameComponents();
  engine::UseAssetScenes(world);
  world.LoadScene("start");
}

void ShutdownGame() {
  // Asks first whether the manager exists, so there is nothing to flush if start-up never got that
  // far.
  if (LocalDataMgr::Exists()) LocalDataMgr::Instance()->Flush();
}

}  // namespace sinkhole
