/*
 * Fills a strip of icons from the promotion manager's tables, slides it up into view and scrolls
 * it sideways when not all of them fit. OnCreate measures the strip, parks its bottom part below
 * the resting point and fills the items; Show then tweens that part back to the point OnCreate
 * stored. Each filled item is renamed to its game's package id, and a click passes that name on to
 * VornAdManager::OpenGame.
 */
#include "services/promotion/ui_banner_panel.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "services/promotion/show_picture.h"
#include "services/promotion/vorn_ad_manager.h"
#include "services/um_manager.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

namespace {
void SetRectSize(SceneObject* o, engine::Vec2 size) {
  if (auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr) r->SetSize(size);
}
}  // namespace

void UiBannerPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  TrItems = SE::FindChildByName(&root, "TrItems");
  TrBottom = SE::FindChildByName(&root, "TrBottom");
  TrBgImg = SE::FindChildByName(&root, "TrBgImg");
  TrMask = SE::FindChildByName(&root, "TrMask");
  if (!TrItems || !TrBottom) {
    vorn::Log::Error("UiBannerPanel: the template has no TrItems or TrBottom");
    return;
  }
  engine::Transform& bottom = TrBottom->transform();
  // Stored before the next line moves the strip down 300 units; read later, it would be the hidden
  // position.
  OrginPoint = bottom.localPosition();
  bottom.SetLocalPosition(OrginPoint - engine::Vec3(0, 300, 0));

  const VornAdManager* mgr = VornAdManager::Instance();
  // A catalogue may bring more games than the strip has items: it scrolls
  // only as far as its items go, never on into empty strip.
  ItemCount = std::min(static_cast<int>(mgr->IconDict.size()), TrItems->childCount());
  const float visible = static_cast<float>(std::min(MaxItem, ItemCount));
  SetRectSize(TrBgImg.get(), {visible * OFFSET, 120});
  SetRectSize(TrMask.get(), {visible * OFFSET - 6, 100});
  // The centre of the first slot when the visible slots are centred on 0: with seven visible it is
  // (100 - 700) * 0.5 = -300, with three -100, with one 0.
  offsetX = (OFFSET - visible * OFFSET) * 0.5f;
  TrItems->transform().SetLocalPosition({offsetX, 0, TrItems->transform().localPosition().z});
  if (auto* grid = TrItems->GetComponent<engine::GridLayoutGroup>()) grid->cellSize = {OFFSET, OFFSET};
  vorn::Log::Info("offsetX: ", offsetX);
  FillItems();
  // Exactly MaxItem items still fit, so the loop starts from eight on and always has a distance to
  // cover.
  if (MaxItem < ItemCount) StartRoutine(ScrollLoop());
}

void UiBannerPanel::FillItems() {
  const VornAdManager* mgr = VornAdManager::Instance();
  SceneObject* items = TrItems.get();
  for (size_t i = 0; i < mgr->Games.size(); ++i) {
    if (static_cast<int>(i) >= items->childCount()) {
      vorn::Log::Warning("UiBannerPanel: more games than items; ", mgr->Games.size() - i, " left out");
      break;
    }
    SceneObject* item = items->child(static_cast<int>(i));
    const std::string& pkg = mgr->Games[i];
    item->SetActive(true);
    item->SetName(pkg);
    const AdConfig* cached = mgr->LocalDict.Find(pkg);
    if (SceneObject* name = SE::FindChildByName(item, "NameLab")) {
      if (auto* text = name->GetComponent<engine::Text>()) text->text = cached ? cached->GameName : "";
    }
    if (SceneObject* icon = SE::FindChildByName(item, "IconImg")) {
      // The table may hold a null picture; ShowPicture then leaves the image untouched.
      auto found = mgr->IconDict.find(pkg);
      if (found != mgr->IconDict.end()) ShowPicture(icon->GetComponent<engine::RawImage>(), found->second);
    }
  }
  if (auto* grid = items->GetComponent<engine::GridLayoutGroup>()) grid->Layout();
}

void UiBannerPanel::Show() {
  UiPanel::Show();
  if (SceneObject* bottom = TrBottom.get()) {
    // A slide still running would pull on the same position as the new one.
    engine::tween::Kill(*bottom);
    engine::tween::LocalMove(*bottom, OrginPoint, 0.3f);
  }
}

void UiBannerPanel::BtnClick(SceneObject* btn) {
  // Direct children of TrItems carry a package id as their name; other buttons are ignored.
  if (btn && btn->parent() == TrItems.get()) ItemClick(btn);
}

void UiBannerPanel::ItemClick(SceneObject* obj) {
  if (!obj) return;
  vorn::Log::Debug(obj->name());
  VornAdManager::Instance()->OpenGame(obj->name());
  UMManager::Event("VornBannerAdClick");
}

// With ten items extra is 3, so the strip moves 300 units in 9 seconds, from -300 to -600, and the
// same way back. The speed stays the same however many items there are.
engine::Routine UiBannerPanel::ScrollLoop() {
  const int extra = ItemCount - MaxItem;
  const float duration = static_cast<float>(extra) * kSecondsPerItem;
  const auto slide = [this, duration](float x) {
    SceneObject& items = *TrItems;
    const engine::Vec3 at = items.transform().localPosition();
    engine::TweenHandle move = engine::tween::LocalMove(items, {x, at.y, at.z}, duration);
    return engine::WaitUntil{[move] { return !move.active(); }};
  };
  while (TrItems) {
    co_await engine::Seconds{kPause};
    co_await slide(offsetX - static_cast<float>(extra) * OFFSET);
    co_await engine::Seconds{kPause};
    co_await slide(offsetX);
  }
}

}  // namespace sinkhole
