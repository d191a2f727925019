/*
 * Zooms the title in from nothing over half a second and, when kShowTime is up, opens the menu and
 * closes itself, all set going from OnCreate.
 */
#include "game/screens/ui_splash_panel.h"

#include "engine/tween/tween.h"
#include "framework/core/timer.h"
#include "game/screens/ui_menu_panel.h"
#include "game/widgets/screen_util.h"

namespace sinkhole {

void UiSplashPanel::OnCreate() {
  UiPanel::OnCreate();
  LogLab = FindChild(object(), "Lab_Log");
  if (engine::SceneObject* title = LogLab.get()) {
    title->transform().SetLocalScale(0);
    engine::tween::Scale(*title, 1.0f, 0.5f);
  }
  const engine::Ref<UiSplashPanel> self(this);
  vorn::SceneExtend::Invoke(&object(), kShowTime, [self] {
    UiSplashPanel* splash = self.get();
    if (!splash) return;
    if (vorn::UiPanel* win = vorn::PanelRoot::WinPanel()) {
      // The menu is shown before the splash closes, so one follows the other without a gap.
      if (auto* menu = win->NewChildPanel<UiMenuPanel>(UiMenuPanel::kPath)) menu->Show();
    }
    splash->CloseImmediate();
  });
}

}  // namespace sinkhole
