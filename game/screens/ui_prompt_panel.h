#pragma once

#include "framework/ui/ui_panel.h"

namespace sinkhole {

// A prompt that waits for the player's answer. While any prompt is up the
// whole game waits, whatever is behind it: no game time passes, so timers,
// countdowns, tweens and physics hold, and the level's per-frame movers
// stand still. It goes on from there when the last prompt goes.
class UiPromptPanel : public vorn::UiPanel {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline int promptsUp_ = 0;
  static inline float heldTimeScale_ = 1;
};

}  // namespace sinkhole
