/*
 * Plays the videos in VornAdManager's VideoList one after another. Show calls Play, which picks
 * the video at cnt, fills the name and player, and schedules a callback that moves cnt on and
 * calls Play again while the panel is active.
 */
#include "services/promotion/ui_video_panel.h"

#include "engine/core/scene_object.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "services/promotion/vorn_ad_manager.h"
#include "services/um_manager.h"

namespace sinkhole {

using engine::SceneObject;

void UiVideoPanel::OnCreate() {
  UiPanel::OnCreate();
  if (SceneObject* o = vorn::SceneExtend::FindChildByName(&object(), "VideoPlayer")) {
    Player = o->GetComponent<engine::VideoPlayer>();
  }
  Lab_Name = GetUiComponent<engine::Text>("Lab_Name");
  if (!Player) vorn::Log::Error("UiVideoPanel: the template has no VideoPlayer");
}

void UiVideoPanel::Show() {
  UiPanel::Show();
  Play();
}

void UiVideoPanel::Play() {
  const VornAdManager* mgr = VornAdManager::Instance();
  if (mgr->VideoList.empty()) return;
  // Brings cnt into the list's range; the empty check above also keeps this from dividing by zero.
  cnt %= static_cast<int>(mgr->VideoList.size());
  AppPkg = mgr->VideoList[static_cast<size_t>(cnt)];
  const AdConfig* cached = mgr->LocalDict.Find(AppPkg);
  if (engine::Text* name = Lab_Name.get()) name->text = cached ? cached->GameName : "";
  if (engine::VideoPlayer* player = Player.get()) {
    player->url = cached ? cached->VideoUrl : "";
    vorn::Log::Debug("播放视频：", player->url);
    player->Play();
  }
  CancelInvoke(next_);
  const engine::Ref<UiVideoPanel> self(this);
  next_ = Invoke(kShowSeconds, [self] {
    UiVideoPanel* p = self.get();
    if (!p) return;
    // The size is read again because downloads may have added videos during the wait. With 3
    // videos, cnt 2 moves to (2 + 1) % 3 = 0.
    const size_t count = VornAdManager::Instance()->VideoList.size();
    p->cnt = count ? (p->cnt + 1) % static_cast<int>(count) : 0;
    // A hidden panel schedules nothing more, so the cycle rests until the next Show, which starts
    // at the advanced cnt.
    if (p->object().activeInHierarchy()) p->Play();
  });
}

void UiVideoPanel::BtnClick(SceneObject* btn) {
  if (!btn) return;
  if (btn->name() == "Btn_Close") {
    CloseImmediate();
  } else if (btn->name() == "Btn_Url") {
    VornAdManager::Instance()->OpenGame(AppPkg);
    UMManager::Event("VornVideoAdClick");
  }
}

}  // namespace sinkhole
