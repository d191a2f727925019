/*
 * Puts up, toggles and answers the pause prompt of an arena match. No pointers are kept: each call
 * looks up the prompt on the pop-up layer and the play screen on the window layer afresh. Opening
 * needs a director in its countdown or running phase and an active play screen, while hiding needs
 * neither, so a prompt that is up can still be taken down after the match has ended.
 */
#include "game/screens/ui_arena_pause_panel.h"

#include "engine/core/world.h"
#include "framework/core/scene_extend.h"
#include "game/arena/arena_director.h"
#include "game/screens/ui_arena_play_panel.h"
#include "game/screens/ui_exit_tips_panel.h"
#include "game/widgets/screen_util.h"

namespace sinkhole {

namespace {
UiArenaPlayPanel* PlayScreen() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  auto* hud = win ? win->GetChildPanel<UiArenaPlayPanel>() : nullptr;
  return hud && hud->object().activeInHierarchy() ? hud : nullptr;
}

UiArenaPausePanel* ThePause() {
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();
  return pop ? pop->GetChildPanel<UiArenaPausePanel>() : nullptr;
}

// A match is in play from its countdown until it is over.
bool InPlay() {
  // Exists comes first, so that merely asking does not go through Instance while there is no
  // director.
  const ArenaDirector* director = ArenaDirector::Exists() ? ArenaDirector::Instance() : nullptr;
  const bool running = director && (director->phase() == ArenaDirector::Phase::Countdown ||
                                    director->phase() == ArenaDirector::Phase::Running);
  return running && PlayScreen();
}
}  // namespace

UiArenaPausePanel* UiArenaPausePanel::Open() {
  if (!InPlay()) return nullptr;
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();
  auto* pause = pop ? pop->NewChildPanel<UiArenaPausePanel>(kPath) : nullptr;
  if (!pause) return nullptr;
  vorn::SceneExtend::SetOverIndex(&pause->object());
  pause->Show();
  return pause;
}

bool UiArenaPausePanel::IsUp() {
  const UiArenaPausePanel* pause = ThePause();
  return pause && pause->object().activeSelf();
}

bool UiArenaPausePanel::Toggle() {
  if (IsUp()) {
    ThePause()->Hide();
    return true;
  }
  return Open() != nullptr;
}

void UiArenaPausePanel::BtnClick(engine::SceneObject* btn) {
  PlayClickSound();
  if (!btn) return;
  const std::string& name = btn->name();
  if (name == "Btn_Resume") {
    Hide();
  } else if (name == "Btn_Leave") {
    // The prompt goes first, because LeaveMatch closes the play screen that it lies over.
    Hide();
    if (UiArenaPlayPanel* hud = PlayScreen()) hud->LeaveMatch();
  } else if (name == "Btn_Quit") {
    UiExitTipsPanel::Quit();
  }
}

}  // namespace sinkhole
