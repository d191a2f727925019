#include "presentation/ui_anim/float_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace sinkhole {

engine::Vec2 FloatFade::Offset(unsigned n) {
  // Steps of the golden ratio land evenly over the range, each far from the
  // last; the up offset takes steps of another irrational so the two never
  // fall into step.
  const double k = static_cast<double>(n);
  const double across = std::fmod(k * 0.6180339887498949, 1.0);
  const double up = std::fmod(k * 0.7548776662466927 + 0.5, 1.0);
  return {static_cast<float>(across * 2.0 - 1.0), static_cast<float>(up)};
}

void FloatFade::OnStart() {
  const engine::Vec2 at = Offset(count_++);
  for (engine::SceneObject* child : object().children()) {
    engine::Vec3 p = child->transform().localPosition();
    p.x += at.x * spread;
    p.y += at.y * rise;
    child->transform().SetLocalPosition(p);
  }
  baseScale_ = transform().localScale();
  for (engine::Graphic* g : object().GetComponentsInChildren<engine::Graphic>(true)) graphics_.emplace_back(g, g->color.a);
  Apply();
}

void FloatFade::Update() {
  age_ += object().world().time().deltaTime;
  Apply();
}

void FloatFade::Apply() {
  const float fade = std::max(life - hold, 1e-3f);
  const float t = std::clamp((age_ - hold) / fade, 0.0f, 1.0f);
  const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
  for (auto& [graphic, own] : graphics_) {
    if (engine::Graphic* g = graphic.get()) g->color.a = own * alpha;
  }
  const float pop = popTime > 0 ? std::clamp(age_ / popTime, 0.0f, 1.0f) : 1.0f;
  transform().SetLocalScale(baseScale_ * (popScale + (1.0f - popScale) * pop));
}

}  // namespace sinkhole
