#pragma once

#include "engine/core/component.h"

namespace sinkhole {

struct BotThumb;

// The screens' side of the runs that play by themselves (LevelRun, ArenaRun
// and the arena's bot), which belong to the rules below the screens and ask
// on the bus: behind the real screens the splash and the menu go as after the
// menu's buttons, the play screen of the run's level (with the first touch
// that starts it) or match opens, and the bot's thumb on the stick goes through
// the arena play screen as a player's does. On the UI's persistent
// object from start-up on.
class RunScreens final : public engine::Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  void LeaveMenu();
  void ShowLevel();
  void ShowArena();
  void BotSteer(BotThumb* thumb);
};

}  // namespace sinkhole
