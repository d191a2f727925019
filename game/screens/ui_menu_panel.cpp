#include "game/screens/ui_menu_panel.h"

#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/flow/common_data.h"
#include "game/flow/scene_mgr.h"
#include "game/screens/screen_util.h"
#include "game/screens/ui_arena_result_panel.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_setting_panel.h"
#include "game/skins/ui_skin_panel.h"
#include "presentation/language/mul_language.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec3;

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
}

void UiMenuPanel::Show() {
  UiPanel::Show();
  shown_ = true;
  for (SceneObject* group :
       {TrLeftTop.get(), TrRightTop.get(), TrRight.get(), TrLeft.get(), TrBottom.get(), TrTitle.get()}) {
    if (!group) continue;
    // A slide-out still running must not finish over the slide-in.
    engine::tween::Kill(*group);
    auto slide = engine::tween::LocalMove(*group, {0, 0, 0}, ATIME).SetEase(engine::Ease::OutCirc);
    if (group == TrBottom.get()) {
      const engine::Ref<UiMenuPanel> self(this);
      slide.OnComplete([self] {
        if (UiMenuPanel* m = self.get()) VornAdManager::Instance()->ShowVideo(m);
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
  return {
      {menu.TrLeftTop.get(), {0, 200, 0}},  {menu.TrRightTop.get(), {0, 200, 0}},
      {menu.TrRight.get(), {200, 0, 0}},    {menu.TrLeft.get(), {-200, 0, 0}},
      {menu.TrBottom.get(), {0, -1000, 0}}, {menu.TrTitle.get(), {0, 400, 0}},
  };
}
}  // namespace

void UiMenuPanel::Hide() {
  shown_ = false;
  for (const auto& [group, to] : Away(*this)) {
    if (!group) continue;
    engine::tween::Kill(*group);
    engine::tween::LocalMove(*group, to, ATIME).SetEase(engine::Ease::InCirc);
  }
  VornAdManager::Instance()->HideVideo();
}

void UiMenuPanel::HideAtOnce() {
  shown_ = false;
  for (const auto& [group, to] : Away(*this)) {
    if (!group) continue;
    engine::tween::Kill(*group);
    group->transform().SetLocalPosition(to);
  }
  VornAdManager::Instance()->HideVideo();
}

void UiMenuPanel::ShowAgain() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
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
    Hide();
    if (win) {
      if (auto* shop = win->NewChildPanel<UiSkinPanel>(UiSkinPanel::kPath)) shop->Show();
    }
  } else if (name == "Btn_Start") {
    Hide();
    SceneMgr::Instance()->GuanKaPlay();
    if (win) {
      if (auto* play = win->NewChildPanel<UiGKPlayPanel>(UiGKPlayPanel::kPath)) play->Show();
    }
  } else if (name == "Btn_Arena") {
    if (auto* modes = NewChildPanel<UiArenaModePanel>(UiArenaModePanel::kPath)) modes->Show();
  } else if (name == "Btn_Setting") {
    if (auto* settings = NewChildPanel<UiSettingPanel>(UiSettingPanel::kPath)) settings->Show();
  }
}

}  // namespace sinkhole
