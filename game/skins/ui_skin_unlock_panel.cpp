/*
 * Pops up the picture of one skin, its body growing from nothing to full size with a sound.
 * SetInfo is the way in: it sets the picture and then calls Show. Show relies on OnCreate having
 * found the body and shrunk it to zero.
 */
#include "game/skins/ui_skin_unlock_panel.h"

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/sound/s_sound_manager.h"

namespace sinkhole {

using engine::SceneObject;

void UiSkinUnlockPanel::OnCreate() {
  UiPanel::OnCreate();
  SkinImg = ChildImage(object(), "SkinImg");
  TrPanel = FindChild(object(), "TrPanel");
  if (SceneObject* body = TrPanel.get()) body->transform().SetLocalScale(0);
}

void UiSkinUnlockPanel::SetInfo(int key) {
  const std::string picture = SkinPicture(key);
  if (picture.empty()) return;
  if (engine::Image* img = SkinImg.get()) img->sprite = picture;
  Show();
}

void UiSkinUnlockPanel::Show() {
  UiPanel::Show();
  if (SceneObject* body = TrPanel.get()) {
    // Stops a tween still running on the body, so two never drive its scale at once.
    engine::tween::Kill(*body);
    engine::tween::Scale(*body, 1.0f, 0.2f).SetEase(engine::Ease::OutCirc);
  }
  SSoundManager::PlayOnce(ClipsManager::unlockClip);
}

void UiSkinUnlockPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (btn && btn->name() == "Btn_Use") CloseImmediate();
}

}  // namespace sinkhole
