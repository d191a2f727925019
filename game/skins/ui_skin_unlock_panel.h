#pragma once

#include "framework/ui/ui_panel.h"

namespace engine {
class Image;
}

namespace sinkhole {

// Celebrates a skin just unlocked in the shop; the skin is already worn.
class UiSkinUnlockPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIPop/UiSkinUnlockPanel";

  engine::Ref<engine::Image> SkinImg;
  engine::Ref<engine::SceneObject> TrPanel;

  void OnCreate() override;
  // Shows the pop-up with the skin's picture; a skin without a picture
  // shows nothing.
  void SetInfo(int key);
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;
};

}  // namespace sinkhole
