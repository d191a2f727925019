/*
 * Shows child objects as frames, driven by a repeating call that starts on enable and ends on
 * disable or destroy. The repeat handle is emptied whenever it is cancelled.
 */
#include "presentation/animation/effect_animation.h"

#include "engine/core/scene_object.h"
#include "framework/core/scene_extend.h"

namespace sinkhole {

void EffectAnimation::Stop() {
  CancelInvoke(repeat_);
  repeat_ = {};
}

void EffectAnimation::OnDisable() {
  Stop();
  Reset();
}

void EffectAnimation::OnDestroy() {
  Stop();
  // Children that go with the object need no tidying.
  if (!object().destroying()) Reset();
}

void EffectAnimation::Reset() {
  vorn::SceneExtend::HideAllChild(&object());
  if (engine::SceneObject* first = object().child(0)) first->SetActive(true);
  CurFrame = 0;
}

void EffectAnimation::Play() {
  // The first child shows at once; the second follows after one interval. Stopping the old repeat
  // keeps a second Play from doubling the speed.
  Reset();
  Stop();
  repeat_ = InvokeRepeating(Jiange, Jiange, [this] { Anim(); });
}

void EffectAnimation::Anim() {
  ++CurFrame;
  const int count = object().childCount();
  if (CurFrame >= count) {
    if (animationType == AnimationType::Once) {
      Stop();
    } else {
      CurFrame = 0;
    }
  }
  // True after Once has run out, or when there are no children; returning before the hide keeps
  // the last frame visible.
  if (CurFrame >= count) return;
  vorn::SceneExtend::HideAllChild(&object());
  if (engine::SceneObject* c = object().child(CurFrame)) c->SetActive(true);
}

}  // namespace sinkhole
