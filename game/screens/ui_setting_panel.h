#pragma once

#include "framework/ui/ui_panel.h"

namespace sinkhole {

// Sound and vibration switches, over the menu.
class UiSettingPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UISetting/UiSettingPanel";

  engine::Ref<engine::SceneObject> TrSound, TrShake, TrMiddle;

  void OnCreate() override;
  void Show() override;
  void Hide() override;
  void BtnClick(engine::SceneObject* btn) override;

  // The toggle's child "on" shows exactly when `state`, "off" when not.
  static void ChangeBtnStage(engine::SceneObject* tr, bool state);
};

}  // namespace sinkhole
