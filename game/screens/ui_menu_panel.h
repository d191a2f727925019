#pragma once

#include "framework/ui/ui_panel.h"

namespace engine {
class Text;
}

namespace sinkhole {

// The menu over the hole on its stage: the coin balance and the buttons to
// play, to open the skin shop and the settings. Its button groups slide out
// when it is left and back in when it is shown.
class UiMenuPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIMenu/UiMenuPanel";
  static constexpr float ATIME = 0.3f;

  engine::Ref<engine::SceneObject> TrLeftTop, TrRightTop, TrRight, TrLeft, TrBottom;
  engine::Ref<engine::SceneObject> TrTitle;  // the game's name, slides up and away like the top groups
  engine::Ref<engine::Text> Lab_Coin;
  engine::Ref<engine::Text> Lab_Level;  // the level the start button plays

  void OnCreate() override;
  void OnDestroy() override;
  void Show() override;
  // The panel stays active: only its groups slide away.
  void Hide() override;
  // The groups are gone this very frame: the arena takes the whole screen
  // at once, with nothing of the menu sliding over it.
  void HideAtOnce();
  // The menu on the window layer, shown again (after a match).
  static void ShowAgain();
  void BtnClick(engine::SceneObject* btn) override;
  // "SkinShopClosed": back from the shop.
  void OnSkinShopClosed();

  // The groups are in (or sliding in): the buttons take presses.
  bool shownState() const { return shown_; }

 private:
  // The teaser and the banner never cover what the menu shows: on a window
  // shape where one would (the menu squeezed into a short canvas), it is
  // left out. Called once the groups have come to rest.
  void KeepPromotionClear();

  bool shown_ = false;
};

}  // namespace sinkhole
