/*
 * Builds the UI root with its canvas and panel root, and works out the size the UI is laid out in.
 * SetSize stores the design size, hands it to the canvas and calls ScreenAdaptive, which fits it
 * to the screen's shape and sets the canvas scaler to match.
 */
#include "framework/ui/ui_manager.h"

#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "framework/core/scene_extend.h"
#include "framework/ui/ui_panel.h"
#include "framework/ui/ui_root.h"

namespace vorn {
namespace {

std::string Text(const engine::Vec2& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", v.x, v.y);
  return buf;
}

}  // namespace

void UiManager::OnCreate() {
  SceneSingleton<UiManager>::OnCreate();
  // The base class must run first, as it may mark this object for destruction; stopping here keeps
  // a duplicate from switching off the working root.
  if (object().destroying()) return;  // a second manager goes away
  // A root placed in a scene by hand never competes with ours.
  for (vorn::UiRoot* r : object().world().FindAll<vorn::UiRoot>()) r->object().SetActive(false);
  _size = {0, 0};
  // Created after the loop above, which would otherwise switch off this root as well.
  root_ = SceneExtend::AddChildComponent<vorn::UiRoot>(&object());
  root_->object().transform().SetPosition({0, 1000, 0});
  if (vorn::UiCanvas* canvas = root_->UiCanvas())
    panelRoot_ = canvas->object().AddComponent<vorn::PanelRoot>();
}

vorn::PanelRoot* UiManager::PanelRoot() { return Instance()->panelRoot_.get(); }

void UiManager::SetSize(const engine::Vec2& size) {
  UiManager* m = Instance();
  _size = size;
  if (vorn::UiRoot* root = m->UiRoot(); root && root->UiCanvas())
    root->UiCanvas()->SetReferenceResolution(size);
  ScreenAdaptive();
}

void UiManager::ScreenAdaptive() {
  UiManager* m = Instance();
  const engine::Screen& screen = m->object().world().screen();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const engine::Vec2 s = _size;
  // Leaves before the divisions below, which need both sides above zero.
  if (w <= 0 || h <= 0) {
    Log::Warning("ScreenAdaptive: no screen size, keeping the design size");
    FixedSize = s;
    return;
  }
  const bool portrait = w < h;
  bool byHeight;
  if (portrait) {
    byHeight = !(h / w > 1.5f);
  } else {
    byHeight = w / h > 1.5f;
  }
  // One design side is kept and the other follows the screen's ratio. With a 1280x720 design, a
  // 2400x1080 screen (2.22) keeps the height and gives 1600x720, while 1024x768 (1.33) keeps the
  // width and gives 1280x960. Portrait reverses the choice: tall screens above 1.5 keep the width.
  FixedSize = byHeight ? engine::Vec2(s.y * w / h, s.y) : engine::Vec2(s.x, s.x * h / w);
  vorn::UiRoot* root = m->UiRoot();
  vorn::UiCanvas* canvas = root ? root->UiCanvas() : nullptr;
  if (engine::CanvasScaler* scaler = canvas ? canvas->CanvasScaler() : nullptr) {
    scaler->matchWidthOrHeight = byHeight ? 1.0f : 0.0f;
  }
  Log::Critical(portrait ? "Portrait adaptive...:" : "Landscape adaptive...:", Text(FixedSize));
}

}  // namespace vorn
