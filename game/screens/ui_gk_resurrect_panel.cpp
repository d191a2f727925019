/*
 * Offers a revive for a limited time and settles it exactly one way. A finished video runs the
 * stored action, while the countdown or the close button raises Game_Over, which the play panel
 * turns into the result. The closed_ flag is shared by these paths, and the first to set it wins.
 */
#include "game/screens/ui_gk_resurrect_panel.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "framework/core/timer.h"
#include "game/holes/follow_camera.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void UiGKResurrectPanel::OnCreate() {
  UiPanel::OnCreate();
  CloseBtn = FindChild(object(), "Btn_Close");
  Lab_Time = ChildText(object(), "Lab_Time");
  SetText(Lab_Time.get(), std::to_string(downTime));
  const engine::Ref<UiGKResurrectPanel> self(this);
  SE::Invoke(&object(), kCloseDelay, [self] {
    if (UiGKResurrectPanel* p = self.get()) SetActive(p->CloseBtn.get(), true);
  });
  SE::StartTimer(&object(), static_cast<float>(downTime), 1.0f, [self](float remaining) {
    if (UiGKResurrectPanel* p = self.get()) p->OnCountDown(remaining);
  });
  // Greys the view for as long as the prompt exists; OnDestroy turns it back.
  FollowCamera::ActiveCameraGrey(true);
}

void UiGKResurrectPanel::OnCountDown(float remaining) {
  // Once the video has been started, the countdown can no longer end the level.
  if (isStop) return;
  // Rounded down and never below zero: 3.7 seconds left shows as 3.
  SetText(Lab_Time.get(), std::to_string(static_cast<int>(std::floor(std::fmax(remaining, 0.0f)))));
  if (remaining <= 0) GameOver();
}

void UiGKResurrectPanel::OnDestroy() {
  UiPanel::OnDestroy();
  if (!object().world().tearingDown()) FollowCamera::ActiveCameraGrey(false);
}

void UiGKResurrectPanel::Set(std::function<void()> callback) {
  Show();
  _callBack = std::move(callback);
}

void UiGKResurrectPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn || closed_) return;
  if (btn->name() == "Btn_Ad") {
    AdManager* ads = AdManager::Instance();
    // With no video ready the press does nothing and the countdown runs on.
    if (!ads->IsReady(ADType::RewardVideo)) return;
    isStop = true;
    const engine::Ref<UiGKResurrectPanel> self(this);
    ads->ShowAd(ADType::RewardVideo, [self] {
      if (UiGKResurrectPanel* p = self.get()) p->AdDone();
    });
  } else if (btn->name() == "Btn_Close") {
    GameOver();
  }
}

void UiGKResurrectPanel::AdDone() {
  if (_callBack && !closed_) {
    // Set before the action runs, so a GameOver arriving during it is ignored.
    closed_ = true;
    // A copy, so the action stays alive even if running it destroys this panel.
    const std::function<void()> revive = _callBack;
    revive();
    CloseImmediate();
  }
  UMManager::Event(UMEvent::DeadAd);
}

void UiGKResurrectPanel::GameOver() {
  if (closed_) return;
  // Guards against a press and the last tick both reporting the loss.
  closed_ = true;
  CloseImmediate();
  vorn::EventControl::Dispatch(this, EventMesg::Game_Over);
}

}  // namespace sinkhole
