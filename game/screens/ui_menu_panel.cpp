/*
 * Drives the menu's sliding groups, its buttons and the promotions beside them. Show brings the
 * groups to local zero and, when the bottom one arrives, starts the video teaser and then drops
 * any promotion that overlaps the menu. Hide and HideAtOnce send the groups to the same waiting
 * places, one by sliding and one in a single step. The shown_ flag follows these calls and decides
 * whether buttons respond.
 */
#include "game/screens/ui_menu_panel.h"

#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "game/match/scene_mgr.h"
#include "game/screens/ui_arena_result_panel.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_setting_panel.h"
#include "game/skins/ui_skin_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"
#include "services/promotion/ui_banner_panel.h"
#include "services/services.h"

namespace sinkhole {

using engine::Rect;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The drawn rectangles below `root`, in canvas units, moved by `shift`.
std::vector<Rect> DrawnRects(const SceneObject* root, Vec3 shift = {0, 0, 0}) {
  std::vector<Rect> out;
  if (!root) return out;
  for (const engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
    // Corners 0 and 2 are opposite ones: (10, 20) and (110, 60) give a rectangle at 10, 20 that is
    // 100 wide and 40 high. Graphics without a positive size are dropped below, as they cover
    // nothing.
    const auto c = g->rectTransform().GetCanvasCorners();
    const Rect r{c[0].x + shift.x, c[0].y + shift.y, c[2].x - c[0].x, c[2].y - c[0].y};
    if (r.width > 0 && r.height > 0) out.push_back(r);
  }
  return out;
}

bool AnyOverlap(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  for (const Rect& p : a) {
    for (const Rect& q : b) {
      // The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to
      // 100 and one starting at 100 are apart. An empty list overlaps nothing.
      if (p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height)
        return true;
    }
  }
  return false;
}

}  // namespace

void UiMenuPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  TrLeftTop = FindChild(root, "TrLeftTop");
  TrRightTop = FindChild(root, "TrRightTop");
  TrRight = FindChild(root, "TrRight");
  TrLeft = FindChild(root, "TrLeft");
  TrBottom = FindChild(root, "TrBottom");
  TrTitle = FindChild(root, "TrTitle");
  Lab_Coin = ChildText(root, "Lab_Coin");
  Lab_Level = ChildText(root, "Lab_Level");
  UMManager::Event(UMEvent::Login);
  vorn::EventControl::AddListener(this, EventMesg::Game_SkinShopClosed,
                                  vorn::Handler(this, &UiMenuPanel::OnSkinShopClosed));
}

void UiMenuPanel::OnDestroy() {
  UiPanel::OnDestroy();
  vorn::EventControl::RemvoeListener(this);
}

// The menu cached on the window layer is the one the shop went back to.
void UiMenuPanel::OnSkinShopClosed() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  if (win && win->GetChildPanel<UiMenuPanel>() == this) Show();
}

void UiMenuPanel::Show() {
  UiPanel::Show();
  // Set before the slide starts, so the buttons already work while they move in.
  shown_ = true;
  for (SceneObject* group :
       {TrLeftTop.get(), TrRightTop.get(), TrRight.get(), TrLeft.get(), TrBottom.get(), TrTitle.get()}) {
    if (!group) continue;
    // A slide-out still running must not finish over the slide-in.
    engine::tween::Kill(*group);
    // Local zero is the resting place of every group, whatever its spot on the screen.
    auto slide = engine::tween::LocalMove(*group, {0, 0, 0}, ATIME).SetEase(engine::Ease::OutCirc);
    // One group speaks for all six, which share the same duration, so the teaser is requested once
    // per showing.
    if (group == TrBottom.get()) {
      const engine::Ref<UiMenuPanel> self(this);
      slide.OnComplete([self] {
        UiMenuPanel* m = self.get();
        if (!m) return;
        VornAdManager::Instance()->ShowVideo(m);
        // Has to follow ShowVideo, since it measures the teaser that call may have put up.
        m->KeepPromotionClear();
      });
    }
  }
  SetText(Lab_Coin.get(), std::to_string(CommonData::UserData.Coin));
  SetText(Lab_Level.get(),
          MulLanguage::GetStr({"关卡 ", "Level ", "レベル "}) + std::to_string(CommonData::UserData.Level));
  VornAdManager::Instance()->ShowBanner();
}

namespace {
// Where each group waits while the menu is away.
std::vector<std::pair<SceneObject*, Vec3>> Away(const UiMenuPanel& menu) {
  // Local positions, which are also the distances travelled, as the groups rest at zero. The same
  // table serves the sliding and the immediate way out.
  return {
      {menu.TrLeftTop.get(), {0, 200, 0}},  {menu.TrRightTop.get(), {0, 200, 0}},
      {menu.TrRight.get(), {200, 0, 0}},    {menu.TrLeft.get(), {-200, 0, 0}},
      {menu.TrBottom.get(), {0, -1000, 0}}, {menu.TrTitle.get(), {0, 400, 0}},
  };
}
}  // namespace

void UiMenuPanel::Hide() {
  // Cleared at once and not when the slide ends, so a second tap on a leaving button is ignored.
  shown_ = false;
  for (const auto& [group, to] : Away(*this)) {
    if (!group) continue;
    engine::tween::Kill(*group);
    engine::tween::LocalMove(*group, to, ATIME).SetEase(engine::Ease::InCirc);
  }
  // Only the teaser goes here; the banner stays until something else closes it, as the play panel
  // does when created.
  VornAdManager::Instance()->HideVideo();
}

void UiMenuPanel::KeepPromotionClear() {
  std::vector<Rect> shown;
  for (SceneObject* group :
       {TrLeftTop.get(), TrRightTop.get(), TrRight.get(), TrLeft.get(), TrBottom.get(), TrTitle.get()}) {
    const std::vector<Rect> rects = DrawnRects(group);
    shown.insert(shown.end(), rects.begin(), rects.end());
  }
  VornAdManager* promotion = VornAdManager::Instance();
  if (vorn::UiPanel* teaser = promotion->_videoPanel.get()) {
    // Measured in canvas units on both sides, so the check holds for any window shape.
    if (teaser->object().activeInHierarchy() && AnyOverlap(DrawnRects(&teaser->object()), shown)) {
      vorn::Log::Warning("UiMenuPanel: no room for the video teaser on this screen");
      teaser->Hide();
    }
  }
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();
  UiBannerPanel* banner = pop ? pop->GetChildPanel<UiBannerPanel>() : nullptr;
  if (banner && banner->TrBottom && banner->object().activeInHierarchy()) {
    // The strip may still be sliding up: judged where it comes to rest.
    SceneObject* strip = banner->TrBottom.get();
    // The distance still to go. A strip at height -150 that rests at 0 is judged 150 higher than
    // it is now; once at rest the shift is zero.
    const Vec3 rest = banner->OrginPoint - strip->transform().localPosition();
    if (AnyOverlap(DrawnRects(strip, rest), shown)) {
      vorn::Log::Warning("UiMenuPanel: no room for the banner on this screen");
      promotion->CloseBanner();
    }
  }
}

void UiMenuPanel::HideAtOnce() {
  shown_ = false;
  for (const auto& [group, to] : Away(*this)) {
    if (!group) continue;
    engine::tween::Kill(*group);
    // Placed directly after the running slide is killed, which could otherwise move the group back
    // into view.
    group->transform().SetLocalPosition(to);
  }
  VornAdManager::Instance()->HideVideo();
}

void UiMenuPanel::ShowAgain() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  // Does nothing when there is no window layer or no menu on it.
  if (auto* menu = win ? win->GetChildPanel<UiMenuPanel>() : nullptr) menu->Show();
}

void UiMenuPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  // Buttons sliding away (or away) take no presses: a double tap on start
  // must not start the level twice.
  if (!btn || !shown_) return;
  const std::string& name = btn->name();
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  if (name == "Btn_Skin") {
    // The shop takes over the window; its closing event brings this menu back through
    // OnSkinShopClosed.
    Hide();
    if (win) {
      if (auto* shop = win->NewChildPanel<UiSkinPanel>(UiSkinPanel::kPath)) shop->Show();
    }
  } else if (name == "Btn_Start") {
    // The level is started before the menu leaves, so a refusal keeps the menu in place with its
    // buttons working.
    if (!SceneMgr::Instance()->GuanKaPlay()) return;  // the player is told why; the menu stays
    Hide();
    if (win) {
      if (auto* play = win->NewChildPanel<UiGKPlayPanel>(UiGKPlayPanel::kPath)) play->Show();
    }
  } else if (name == "Btn_Arena") {
    // The arena choice and the settings open as dialogs on the menu itself, so its groups do not
    // slide away.
    if (auto* modes = NewChildPanel<UiArenaModePanel>(UiArenaModePanel::kPath)) modes->ShowDialog();
  } else if (name == "Btn_Setting") {
    if (auto* settings = NewChildPanel<UiSettingPanel>(UiSettingPanel::kPath)) settings->ShowDialog();
  }
}

}  // namespace sinkhole
