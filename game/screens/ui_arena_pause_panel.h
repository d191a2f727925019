#pragma once

#include "game/screens/ui_prompt_panel.h"

namespace sinkhole {

// The pause of an arena match (the back key, Esc, or the play screen's
// pause button): resume, leave the match for the menu (no coins for a
// match left early) or quit the game. The match holds while it is up.
class UiArenaPausePanel final : public UiPromptPanel {
 public:
  static constexpr const char* kPath = "UI/UIArena/UiArenaPausePanel";

  // Over the play screen and its pop-ups.
  static UiArenaPausePanel* Open();
  // The back key: pauses a match in play, or resumes it when paused; false
  // when no match is in play.
  static bool Toggle();
  static bool IsUp();

  void BtnClick(engine::SceneObject* btn) override;
};

}  // namespace sinkhole
