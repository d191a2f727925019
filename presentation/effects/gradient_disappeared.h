#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace sinkhole {

// Fades a UI image out by GradientIndex of alpha every frame, then switches
// its object off; the next time it shows, it starts at MaxAlpth again.
class GradientDisappeared final : public engine::Component {
 public:
  float GradientIndex = 0.02f;  // alpha lost per frame
  float CurA = 1;
  float MaxAlpth = 1;
  engine::Ref<engine::Image> Image;

  void OnCreate() override;
  void Update() override;
  void OnDisable() override;

 private:
  void SetAlpha(float a);
};

}  // namespace sinkhole
