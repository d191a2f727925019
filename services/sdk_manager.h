#pragma once

#include <optional>

#include "engine/platform/android_bridge.h"
#include "framework/core/singleton.h"

namespace sinkhole {

// The phone's device services: a short vibration on request. Off the phone
// a request is only written to the log.
class SDKManager final : public vorn::SceneSingleton<SDKManager> {
 public:
  static constexpr const char* kClass = "com.vornsoft.sdk.SdkManager";
  // Seconds after an accepted vibration during which further requests are dropped.
  static constexpr float kLockTime = 0.2f;

  // The player's vibration setting.
  static inline bool IsVibrate = true;

  std::optional<engine::AndroidClass> _sdk;
  std::optional<engine::AndroidObject> _instance;
  // A vibration was accepted less than kLockTime ago.
  bool _isVibrate = false;

  void OnCreate() override;
  void Init() {}
  // One short vibration; `time` only names the request in the log.
  void Vibrate(int time);
};

}  // namespace sinkhole
