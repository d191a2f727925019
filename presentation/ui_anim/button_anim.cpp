/*
 * Hooks press and release handlers onto the component's own object and moves MoveImg, which may be
 * a different object, between two local positions.
 */
#include "presentation/ui_anim/button_anim.h"

#include "engine/core/scene_object.h"
#include "framework/ui/scene_extend_ui.h"

namespace sinkhole {

void ButtonPressShift::OnStart() {
  // Must be read before any press moves the image, since release returns to this position.
  if (engine::SceneObject* img = MoveImg.get()) StartPosition = img->transform().localPosition();
  // The handlers hold a Ref instead of a bare `this`, so a call after the component is gone does
  // nothing.
  const engine::Ref<ButtonPressShift> self(this);
  vorn::SceneExtend::OnDown(&object(), [self](engine::SceneObject* btn) {
    if (ButtonPressShift* b = self.get()) b->BtnOnDown(btn);
  });
  vorn::SceneExtend::OnUp(&object(), [self](engine::SceneObject* btn) {
    if (ButtonPressShift* b = self.get()) b->BtnOnUp(btn);
  });
}

void ButtonPressShift::BtnOnDown(engine::SceneObject* /*btn*/) {
  if (engine::SceneObject* img = MoveImg.get()) img->transform().SetLocalPosition(TargetPosition);
}

void ButtonPressShift::BtnOnUp(engine::SceneObject* /*btn*/) {
  if (engine::SceneObject* img = MoveImg.get()) img->transform().SetLocalPosition(StartPosition);
}

}  // namespace sinkhole
