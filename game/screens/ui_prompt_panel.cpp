/*
 * Freezes the game while prompts are up: the first one enabled saves the time scale and sets it to
 * zero, the last one disabled puts it back.
 */
#include "game/screens/ui_prompt_panel.h"

#include "engine/core/world.h"
#include "game/state/common_data.h"

namespace sinkhole {

void UiPromptPanel::OnEnable() {
  UiPanel::OnEnable();
  // A later prompt would save the zero itself as the scale to restore.
  if (promptsUp_++ > 0) return;
  engine::Time& time = object().world().time();
  heldTimeScale_ = time.timeScale;
  time.timeScale = 0;
  CommonData::IsSuspended = true;
}

void UiPromptPanel::OnDisable() {
  if (--promptsUp_ == 0) {
    object().world().time().timeScale = heldTimeScale_;
    CommonData::IsSuspended = false;
  }
  UiPanel::OnDisable();
}

}  // namespace sinkhole
