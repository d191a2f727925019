/*
 * Shows the sound and vibration switches and writes each change to the player's record. The body,
 * TrMiddle, zooms up on Show and down on Hide, and the panel itself is hidden when the closing
 * zoom completes. Both start by killing the running tween, so the last call decides the outcome.
 */
#include "game/screens/ui_setting_panel.h"

#include "engine/tween/tween.h"
#include "framework/core/scene_extend.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;

void UiSettingPanel::OnCreate() {
  UiPanel::OnCreate();
  TrSound = FindChild(object(), "Btn_Sound");
  TrShake = FindChild(object(), "Btn_Shake");
  TrMiddle = FindChild(object(), "TrMiddle");
  // Starts at zero so that the first Show has something to zoom from.
  if (SceneObject* body = TrMiddle.get()) body->transform().SetLocalScale(0);
}

void UiSettingPanel::Show() {
  UiPanel::Show();
  ChangeBtnStage(TrSound.get(), CommonData::UserData.IsSound);
  ChangeBtnStage(TrShake.get(), CommonData::UserData.IsShake);
  if (SceneObject* body = TrMiddle.get()) {
    // Opened again while it was closing: the close must not finish.
    engine::tween::Kill(*body);
    engine::tween::Scale(*body, 1.0f, 0.2f).SetEase(engine::Ease::OutCirc);
  }
}

void UiSettingPanel::Hide() {
  SceneObject* body = TrMiddle.get();
  if (!body) {
    UiPanel::Hide();
    return;
  }
  engine::tween::Kill(*body);
  const engine::Ref<UiSettingPanel> self(this);
  engine::tween::Scale(*body, 0.0f, 0.2f).SetEase(engine::Ease::InCirc).OnComplete([self] {
    // The base Hide is named outright: a plain Hide() would call this override again and start
    // another zoom instead of hiding the panel.
    if (UiSettingPanel* p = self.get()) p->UiPanel::Hide();
  });
}

void UiSettingPanel::ChangeBtnStage(SceneObject* tr, bool state) {
  if (!tr) return;
  if (engine::Transform* on = vorn::SceneExtend::GetChildByName(&tr->transform(), "on"))
    on->object().SetActive(state);
  if (engine::Transform* off = vorn::SceneExtend::GetChildByName(&tr->transform(), "off")) {
    off->object().SetActive(!state);
  }
}

void UiSettingPanel::BtnClick(SceneObject* btn) {
  if (!btn) return;
  UserData& data = CommonData::UserData;
  const std::string& name = btn->name();
  if (name == "Btn_Sound") {
    data.IsSound = !data.IsSound;
    // The new state is applied before the click sound is asked for, so the click is played under
    // the new setting.
    SSoundManager::AllSoundActive(data.IsSound);
    ChangeBtnStage(TrSound.get(), data.IsSound);
    PlayClickSound();
  } else if (name == "Btn_Shake") {
    data.IsShake = !data.IsShake;
    // IsVibrate is a copy of the record's switch and has to change with it, before the sample buzz
    // below.
    SDKManager::IsVibrate = data.IsShake;
    ChangeBtnStage(TrShake.get(), data.IsShake);
    SDKManager::Instance()->Vibrate(20);
  } else if (name == "Btn_Close") {
    Hide();
  }
}

}  // namespace sinkhole
