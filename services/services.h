#pragma once

#include "framework/core/singleton.h"

namespace sinkhole {

// The device, ad, analytics and promotion services of the phone build. On
// this desktop build they are created in the start-up order and do nothing
// more yet; their bridges join them with the services of the screens.
class SDKManager final : public vorn::SceneSingleton<SDKManager> {
 public:
  static inline bool IsVibrate = true;
  void Init() {}
};

class AdManager final : public vorn::SceneSingleton<AdManager> {
 public:
  void Init() {}
};

class UMManager final : public vorn::SceneSingleton<UMManager> {
 public:
  void Init() {}
};

class VornAdManager final : public vorn::SceneSingleton<VornAdManager> {
 public:
  void Init() {}
};

}  // namespace sinkhole
