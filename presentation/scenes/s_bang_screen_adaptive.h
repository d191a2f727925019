#pragma once

#include "engine/core/component.h"

namespace sinkhole {

// On a UI element near the top (portrait) or the left (landscape): on a
// screen longer than 1.8 : 1 it moves out of the way of a notch by 96 screen
// pixels, once, when it starts.
class SBangScreenAdaptive final : public engine::Component {
 public:
  static constexpr float FixOffset = 96;
  float Offset = 0;  // in UI units
  float Odd = 1.8f;

  void OnStart() override;
};

}  // namespace sinkhole
