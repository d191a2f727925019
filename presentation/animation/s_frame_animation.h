#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace sinkhole {

// Shows the images of its hierarchy one at a time, each for JiangeTime
// seconds, for ever.
class SFrameAnimation final : public engine::Component {
 public:
  int CurFrame = 0;
  float JiangeTime = 0.5f;
  std::vector<engine::Ref<engine::Image>> Images;

  void OnStart() override;
  void Update() override;

 private:
  void ShowCurrent();
  float _curTime = 0;
};

}  // namespace sinkhole
