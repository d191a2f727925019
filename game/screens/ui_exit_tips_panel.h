#pragma once

#include "engine/core/component.h"
#include "game/screens/ui_prompt_panel.h"

namespace sinkhole {

// "Quit the game?": the platform's back key opens it (Esc, or the window's
// close button on the desktop). The game stands still while it is up.
class UiExitTipsPanel final : public UiPromptPanel {
 public:
  static constexpr const char* kPath = "UI/UITips/UiExitTipsPanel";

  void BtnClick(engine::SceneObject* btn) override;

  // Opens the prompt over everything (the window's close button).
  static void Open();
  // The back key: opens the prompt, or closes it when it is already up.
  static void Toggle();
  // The prompt is up.
  static bool IsUp();
  // Saves the record and asks the app to end.
  static void Quit();
  // The player confirmed: the record is saved and the app should end.
  static bool QuitRequested() { return quitRequested_; }
  static void ClearQuitRequest() { quitRequested_ = false; }

 private:
  static inline bool quitRequested_ = false;
};

// Watches the back key (Esc on the desktop): it pauses an arena match in
// play, and otherwise toggles the exit prompt.
class BackKeyWatcher final : public engine::Component {
 public:
  void Update() override;
};

}  // namespace sinkhole
