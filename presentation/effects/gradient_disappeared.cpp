#include "presentation/effects/gradient_disappeared.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace sinkhole {

void GradientDisappeared::OnCreate() {
  Image = object().GetComponent<engine::Image>();
  CurA = MaxAlpth;
}

void GradientDisappeared::OnEnable() {
  // Each activation starts at full alpha.
  CurA = MaxAlpth;
  if (engine::Image* img = Image.get()) img->color.a = CurA;
}

void GradientDisappeared::Update() {
  CurA -= GradientIndex;
  engine::Image* img = Image.get();
  if (CurA <= 0) {
    CurA = 0;
    if (img) img->color.a = 0;
    object().SetActive(false);
    return;
  }
  if (img) img->color.a = CurA;
}

void GradientDisappeared::OnDisable() {
  if (engine::Image* img = Image.get()) img->color.a = 0;
}

}  // namespace sinkhole
