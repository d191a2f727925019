#pragma once

#include "framework/ui/ui_panel.h"

namespace sinkhole {

// The first screen at start-up: the title zooms in, and after 3 s the menu
// takes over.
class UiSplashPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UISplash/UiSplashPanel";
  static constexpr float kShowTime = 3;

  engine::Ref<engine::SceneObject> LogLab;

  void OnCreate() override;
};

}  // namespace sinkhole
