#include "presentation/effects/gradient_disappeared.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace sinkhole {

void GradientDisappeared::OnCreate() {
  Image = object().GetComponent<engine::Image>();
  CurA = MaxAlpth;
}

void GradientDisappeared::SetAlpha(float a) {
  if (engine::Image* img = Image.get()) img->color.a = a;
}

void GradientDisappeared::Update() {
  CurA -= GradientIndex;
  // Fifty steps of 0.02 reach zero, whatever the sum's last bit says.
  if (CurA <= 1e-5f) {
    object().SetActive(false);  // the image's alpha goes to 0 with it
    CurA = MaxAlpth;
  }
  SetAlpha(CurA);
}

void GradientDisappeared::OnDisable() { SetAlpha(0); }

}  // namespace sinkhole
