/*
 * Lays a trail by using this object's children in turn, one each time the countdown in CurTime
 * runs out. OnStart prepares and hides them; Update then shows the next one and sets its fade,
 * size and place. SetEffect has to come before OnStart, which alone copies the colour to the
 * images, while the target is read anew for each mark.
 */
#include "game/holes/skin_effect.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/random.h"
#include "engine/ui/graphic.h"
#include "presentation/effects/gradient_disappeared.h"

namespace sinkhole {

void SkinEffect::OnStart() {
  JiangeTime = 0.2f;
  for (engine::SceneObject* child : object().children()) {
    auto* fade = child->GetComponent<GradientDisappeared>();
    if (!fade) fade = child->AddComponent<GradientDisappeared>();
    if (auto* img = child->GetComponent<engine::Image>()) img->color = ImageColor;
    child->SetActive(false);
  }
}

void SkinEffect::Update() {
  CurTime -= object().world().time().deltaTime;
  if (CurTime > 0) return;
  CurTime = JiangeTime;
  const auto kids = object().children();
  if (kids.empty()) return;
  // The index moves before use: three children appear in the order 1, 2, 0.
  if (++CurIndex >= static_cast<int>(kids.size())) CurIndex = 0;
  engine::SceneObject* mark = kids[static_cast<size_t>(CurIndex)];
  mark->SetActive(true);
  if (auto* fade = mark->GetComponent<GradientDisappeared>()) {
    const float scale = TrTarget ? TrTarget->transform().localScale().x : 1.0f;
    // Marks of a larger target get a smaller step: 0.04 at scale 1, 0.02 at scale 4. The floor
    // prevents a division by zero.
    fade->GradientIndex = 0.04f / std::sqrt(std::fmax(scale, 1e-3f));
  }
  mark->transform().SetLocalScale(GetRandomSize());
  mark->transform().SetPosition(GetRandomPosition());
  // A mark taken up again is laid anew, not dragged from its last place.
  mark->transform().Snap();
}

float SkinEffect::GetRandomSize() const {
  const float scale = TrTarget ? TrTarget->transform().localScale().x : 1.0f;
  return engine::Random::Range(0.5f, 1.0f) * scale;
}

engine::Vec3 SkinEffect::GetRandomPosition() const {
  // The spread comes from this object's own scale, not the target's: scale 2 gives offsets from -1
  // to 1.
  const float s = transform().localScale().x;
  const float dx = engine::Random::Range(-0.5f * s, 0.5f * s);
  const float dz = engine::Random::Range(-0.5f * s, 0.5f * s);
  const engine::Vec3 target = TrTarget ? TrTarget->transform().position() : engine::Vec3(0);
  return {target.x + dx, transform().position().y, target.z + dz};
}

}  // namespace sinkhole
