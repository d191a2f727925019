/*
 * Connects four game events to the screens that answer them, from OnCreate until OnDestroy. Each
 * handler looks its panels up afresh when the event comes and keeps no pointer to them.
 */
#include "game/screens/run_screens.h"

#include "framework/core/event.h"
#include "framework/ui/ui_panel.h"
#include "game/arena/arena_bot.h"
#include "game/screens/ui_arena_play_panel.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/screens/ui_splash_panel.h"
#include "game/state/common_data.h"

namespace sinkhole {

void RunScreens::OnCreate() {
  vorn::EventControl::AddListener(this, EventMesg::Game_RunLeaveMenu,
                                  vorn::Handler(this, &RunScreens::LeaveMenu));
  vorn::EventControl::AddListener(this, EventMesg::Game_RunShowLevel,
                                  vorn::Handler(this, &RunScreens::ShowLevel));
  vorn::EventControl::AddListener(this, EventMesg::Game_RunShowArena,
                                  vorn::Handler(this, &RunScreens::ShowArena));
  vorn::EventControl::AddListener(this, EventMesg::Game_BotSteer, vorn::Handler(this, &RunScreens::BotSteer));
}

// Taken off by the same owner they were added under, so that no event calls into a destroyed
// object.
void RunScreens::OnDestroy() { vorn::EventControl::RemvoeListener(this); }

// The splash and the menu hang under different root panels, so each is looked for separately and
// one may be absent without keeping the other open.
void RunScreens::LeaveMenu() {
  if (vorn::UiPanel* pop = vorn::PanelRoot::PopPanel()) {
    if (auto* splash = pop->GetChildPanel<UiSplashPanel>()) splash->CloseImmediate();
  }
  if (vorn::UiPanel* win = vorn::PanelRoot::WinPanel()) {
    if (auto* menu = win->GetChildPanel<UiMenuPanel>()) menu->Hide();
  }
}

void RunScreens::ShowLevel() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  if (!win) return;
  if (auto* play = win->NewChildPanel<UiGKPlayPanel>(UiGKPlayPanel::kPath)) {
    play->Show();
    play->DragHandler({0, 0});  // the first touch: the hint goes, the run starts
  }
}

void RunScreens::ShowArena() { UiArenaPlayPanel::Open(); }

// The thumb carries data in and an answer out: `taken` is set only once an active arena screen has
// been given the movement. On the early returns it stays as the sender left it.
void RunScreens::BotSteer(BotThumb* thumb) {
  if (!thumb) return;
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  auto* hud = win ? win->GetChildPanel<UiArenaPlayPanel>() : nullptr;
  if (!hud || !hud->object().activeInHierarchy()) return;
  hud->OnJoystickMove(thumb->data);
  thumb->taken = true;
}

}  // namespace sinkhole
