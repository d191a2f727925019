#pragma once

#include "engine/core/component.h"

namespace sinkhole {

// Makes a decorative object bob: up to a random height, down to a random
// depth, and again, for as long as it lives.
class BuildingAnim final : public engine::Component {
 public:
  float UpOffset = 0;
  float DownOffset = 0;

  void OnStart() override;

 private:
  void GoUp();
  void GoDown();
};

}  // namespace sinkhole
