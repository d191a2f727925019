#include "game/screens/ui_exit_tips_panel.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "game/screens/ui_arena_pause_panel.h"
#include "game/state/local_data_mgr.h"
#include "game/widgets/screen_util.h"

namespace sinkhole {

void UiExitTipsPanel::BtnClick(engine::SceneObject* btn) {
  if (!btn) return;
  if (btn->name() == "SureBtn") {
    Quit();
  } else if (btn->name() == "CancleBtn") {
    Hide();
  }
}

void UiExitTipsPanel::Quit() {
  vorn::Log::Debug("退出游戏...");
  LocalDataMgr::Instance()->Flush();
  quitRequested_ = true;
}

namespace {
// On the tips layer, over every screen and pop-up: a quit asked during the
// splash or under a free-skin offer must still be answerable.
UiExitTipsPanel* Prompt() {
  vorn::UiPanel* tips = vorn::PanelRoot::TipsPanel();
  return tips ? tips->NewChildPanel<UiExitTipsPanel>(UiExitTipsPanel::kPath) : nullptr;
}
}  // namespace

void UiExitTipsPanel::Open() {
  UiExitTipsPanel* prompt = Prompt();
  if (!prompt) return;
  vorn::SceneExtend::SetOverIndex(&prompt->object());
  prompt->Show();
}

void UiExitTipsPanel::Toggle() {
  UiExitTipsPanel* prompt = Prompt();
  if (prompt && prompt->object().activeSelf()) {
    prompt->Hide();
  } else {
    Open();
  }
}

bool UiExitTipsPanel::IsUp() {
  vorn::UiPanel* tips = vorn::PanelRoot::TipsPanel();
  auto* prompt = tips ? tips->GetChildPanel<UiExitTipsPanel>() : nullptr;
  return prompt && prompt->object().activeSelf();
}

void BackKeyWatcher::Update() {
  const engine::Input& in = object().world().input();
  // The desktop sends Esc as both keys in one frame: one press.
  if (!in.KeyDown(engine::Key::Back) && !in.KeyDown(engine::Key::Escape)) return;
  // The topmost question is answered first; during a match the key pauses it.
  if (!UiExitTipsPanel::IsUp() && UiArenaPausePanel::Toggle()) return;
  UiExitTipsPanel::Toggle();
}

}  // namespace sinkhole
