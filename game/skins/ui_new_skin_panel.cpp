/*
 * Offers one special skin the player lacks in return for a rewarded video. OnCreate draws the skin
 * and shows its picture, Show zooms the body in, and a finished video leads to AdDone, which lists
 * the skin, wears it and closes the panel. The choice stays in NewSkinId from creation to grant.
 */
#include "game/skins/ui_new_skin_panel.h"

#include <algorithm>

#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "framework/core/scene_extend.h"
#include "game/match/scene_mgr.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;

std::vector<int> UiNewSkinPanel::GetLockSkinList() {
  const auto& owned = CommonData::UserData.SkinList;
  std::vector<int> out;
  for (int id : CommonData::TeshuList) {
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) out.push_back(id);
  }
  return out;
}

void UiNewSkinPanel::OnCreate() {
  UiPanel::OnCreate();
  SkinImg = ChildImage(object(), "SkinImg");
  TrPanel = FindChild(object(), "TrPanel");
  if (SceneObject* body = TrPanel.get()) body->transform().SetLocalScale(0);
  const std::vector<int> locked = GetLockSkinList();
  // With nothing left to offer, NewSkinId stays 0, and AdDone takes that as no skin to grant.
  if (!locked.empty()) {
    NewSkinId = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    SetInfo(NewSkinId);
  }
  BtnAd = FindChild(object(), "Btn_Ad");
  if (SceneObject* btn = BtnAd.get()) {
    if (engine::Transform* lit = vorn::SceneExtend::GetChildByName(&btn->transform(), "ActiveImg")) {
      // The lit look is settled once, at creation; the click asks again whether a video is ready.
      lit->object().SetActive(AdManager::Instance()->IsReady(ADType::RewardVideo));
    }
  }
}

void UiNewSkinPanel::SetInfo(int key) {
  const std::string picture = SkinPicture(key);
  // A skin without a picture leaves the image as it was.
  if (engine::Image* img = SkinImg.get(); img && !picture.empty()) img->sprite = picture;
}

void UiNewSkinPanel::Show() {
  UiPanel::Show();
  if (SceneObject* body = TrPanel.get()) {
    engine::tween::Kill(*body);
    engine::tween::Scale(*body, 1.0f, 0.2f).SetEase(engine::Ease::OutCirc);
  }
}

void UiNewSkinPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn) return;
  if (btn->name() == "Btn_Ad") {
    AdManager* ads = AdManager::Instance();
    if (!ads->IsReady(ADType::RewardVideo)) return;
    const engine::Ref<UiNewSkinPanel> self(this);
    // The panel can be closed while the video runs, hence the Ref and the check in the callback.
    ads->ShowAd(ADType::RewardVideo, [self] {
      if (UiNewSkinPanel* p = self.get()) p->AdDone();
    });
  } else if (btn->name() == "Btn_Close") {
    CloseImmediate();
  }
}

void UiNewSkinPanel::AdDone() {
  if (destroying()) return;  // already granted and closed
  if (NewSkinId != 0) {
    UserData& data = CommonData::UserData;
    // Won elsewhere meanwhile: worn, but listed once.
    if (std::find(data.SkinList.begin(), data.SkinList.end(), NewSkinId) == data.SkinList.end()) {
      data.SkinList.push_back(NewSkinId);
    }
    // Wearing takes both steps: the record keeps the choice, and the scene is told to change the
    // skin.
    data.CurSkinId = NewSkinId;
    SceneMgr::Instance()->ChangeSkin(NewSkinId);
  }
  CloseImmediate();
  UMManager::Event(UMEvent::NewSkinAd);
}

}  // namespace sinkhole
