#include "engine/scene/camera.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/ui_panel.h"
#include "framework/ui/ui_root.h"
#include "game/flow/game_start.h"
#include "game/screens/run_screens.h"
#include "game/screens/ui_exit_tips_panel.h"
#include "game/screens/ui_notice_panel.h"
#include "game/screens/ui_splash_panel.h"

namespace sinkhole {

void GameStart::StartUi() {
  vorn::UiManager::Instance()->Init();
  vorn::UiManager::SetSize({720, 1280});
  if (vorn::UiRoot* root = vorn::UiManager::Instance()->UiRoot()) {
    if (vorn::UiCamera* ui = root->UiCamera()) {
      if (engine::Camera* cam = ui->Camera()) cam->orthographic = true;
    }
  }
  // What the player was told while the game started (a save kept aside).
  UiNoticePanel::ShowWaiting();
}

void GameStart::ShowSplash() {
  // The back key opens the exit prompt from the first frame on, and the runs
  // that play by themselves find the screens listening.
  vorn::UiManager::Instance()->object().AddComponent<BackKeyWatcher>();
  vorn::UiManager::Instance()->object().AddComponent<RunScreens>();
  if (vorn::UiPanel* pop = vorn::PanelRoot::PopPanel()) {
    if (auto* splash = pop->NewChildPanel<UiSplashPanel>("UI/UISplash/UiSplashPanel", {})) splash->Show();
  }
}

}  // namespace sinkhole
