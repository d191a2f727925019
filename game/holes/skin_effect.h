#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

// The trail some skins leave behind the moving hole: sprites in the skin's
// colour pop up around the hole one after another and fade out.
class SkinEffect final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> TrTarget;
  engine::Color ImageColor{1, 1, 1, 1};
  float JiangeTime = 0.1f;
  float CurTime = 0;
  int CurIndex = 0;
  std::string Sprite;  // set in the template; not read

  void SetEffect(const engine::Color& color, engine::SceneObject* target) {
    ImageColor = color;
    TrTarget = target;
  }
  void OnStart() override;
  void Update() override;
  float GetRandomSize() const;
  engine::Vec3 GetRandomPosition() const;
};

}  // namespace sinkhole
