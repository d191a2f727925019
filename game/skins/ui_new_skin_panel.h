#pragma once

#include <vector>

#include "framework/ui/ui_panel.h"

namespace engine {
class Image;
}

namespace sinkhole {

// The free-skin offer: one random special skin the player does not own yet,
// theirs for a rewarded video.
class UiNewSkinPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIPop/UiNewSkinPanel";

  engine::Ref<engine::Image> SkinImg;
  int NewSkinId = 0;
  engine::Ref<engine::SceneObject> BtnAd, TrPanel;

  void OnCreate() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;
  void AdDone();
  static std::vector<int> GetLockSkinList();
  void SetInfo(int key);
};

}  // namespace sinkhole
