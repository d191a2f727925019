#pragma once

#include "framework/core/singleton.h"

namespace vorn {
class UiPanel;
}

namespace sinkhole {

// The promotion manager of the maker's other games. Until it has loaded any
// games there is nothing to show, so its panel operations do nothing.
class VornAdManager final : public vorn::SceneSingleton<VornAdManager> {
 public:
  void Init() {}
  void ShowBanner() {}
  void CloseBanner() {}
  void ShowVideo(vorn::UiPanel* /*panel*/) {}
  void HideVideo() {}
};

}  // namespace sinkhole
