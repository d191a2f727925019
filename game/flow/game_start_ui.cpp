#include "game/flow/game_start.h"

namespace sinkhole {

// Filled in with the panel system.
void GameStart::StartUi() {}
void GameStart::ShowSplash() {}

}  // namespace sinkhole
