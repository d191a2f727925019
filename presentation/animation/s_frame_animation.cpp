/*
 * Collects the images once at start, then steps through them on accumulated frame time. Images
 * added later are not noticed until OnStart runs again.
 */
#include "presentation/animation/s_frame_animation.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "framework/core/scene_extend.h"

namespace sinkhole {

void SFrameAnimation::OnStart() {
  Images.clear();
  for (engine::Image* image : object().GetComponentsInChildren<engine::Image>()) Images.emplace_back(image);
  ShowCurrent();
}

void SFrameAnimation::Update() {
  _curTime += object().world().time().deltaTime;
  if (_curTime < JiangeTime) return;
  // Time past the interval is dropped: at 0.5 s, reaching 0.7 s moves one image on and counts from
  // 0 again.
  _curTime = 0;
  if (Images.empty()) return;
  CurFrame = (CurFrame + 1) % static_cast<int>(Images.size());
  ShowCurrent();
}

void SFrameAnimation::ShowCurrent() {
  vorn::SceneExtend::HideAllChild(&object());
  if (CurFrame < 0 || CurFrame >= static_cast<int>(Images.size())) return;
  if (engine::Image* image = Images[static_cast<size_t>(CurFrame)].get()) image->object().SetActive(true);
}

}  // namespace sinkhole
