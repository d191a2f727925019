#pragma once

#include "engine/core/component.h"

namespace engine {
class Image;
}

namespace sinkhole {

// Fades a UI image out frame by frame and then switches it off.
class GradientDisappeared final : public engine::Component {
 public:
  float GradientIndex = 0.02f;  // alpha lost per frame
  float CurA = 1;
  float MaxAlpth = 1;
  engine::Ref<engine::Image> Image;

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace sinkhole
