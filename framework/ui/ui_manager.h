#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/core/singleton.h"
#include "framework/ui/ui_panel.h"
#include "framework/ui/ui_root.h"

namespace vorn {

// Owns the UI: the root with camera, canvas and event system under its own
// persistent object (the root sits at (0, 1000, 0), away from the game
// world), and the panel root on the canvas. Adapts the design size to the
// screen.
class UiManager final : public SceneSingleton<UiManager> {
 public:
  // The design size given to SetSize (720 × 1280 for the game).
  static inline engine::Vec2 _size{0, 0};
  // The whole screen in canvas units; every panel takes this size.
  static inline engine::Vec2 FixedSize{0, 0};

  // Nothing: calling it through Instance() makes the manager.
  void Init() {}
  // Makes sure the manager exists, keeps the design size, gives it to the
  // canvas as reference resolution and adapts to the screen.
  static void SetSize(const engine::Vec2& size);
  // FixedSize and the canvas's width-or-height weighting from the screen:
  // a tall portrait screen (H / W > 1.5) or a wide landscape one (W / H >
  // 1.5) keeps the design width or height that leaves the rest to grow;
  // 1.5 itself counts as neither.
  static void ScreenAdaptive();

  vorn::UiRoot* UiRoot() const { return root_.get(); }
  static vorn::PanelRoot* PanelRoot();

  void OnCreate() override;

 private:
  engine::Ref<vorn::UiRoot> root_;
  engine::Ref<vorn::PanelRoot> panelRoot_;
};

}  // namespace vorn
