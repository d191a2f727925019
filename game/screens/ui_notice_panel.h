#pragma once

#include <deque>

#include "engine/platform/notice.h"
#include "game/screens/ui_prompt_panel.h"

namespace engine {
class Text;
}  // namespace engine

namespace sinkhole {

// What the player has to know (progress that cannot be saved, a level that
// cannot be played), in a box of the game's own over everything, until the
// player taps OK. Notices that come while one is up, or before the screens
// exist, wait their turn. The game stands still while the box is up, and the
// frame loop runs on: a stop signal ends the game whatever is on screen.
class UiNoticePanel final : public UiPromptPanel {
 public:
  static constexpr const char* kPath = "UI/UITips/UiNoticePanel";
  // So much of the particulars fits the box; the log keeps them whole.
  static constexpr size_t kShownDetail = 280;

  // The window's notice handler (engine::SetNoticeHandler).
  static void Tell(const engine::Notice& notice);
  // Shows what was told before the screens existed.
  static void ShowWaiting();
  // Drops what waits (a game that ends, a test that starts afresh).
  static void Forget() { waiting_.clear(); }

  void OnCreate() override;
  void BtnClick(engine::SceneObject* btn) override;

 private:
  void Present(const engine::Notice& notice);

  engine::Ref<engine::Text> Lab_Words, Lab_Detail;
  static inline std::deque<engine::Notice> waiting_;
};

}  // namespace sinkhole
