#pragma once

#include <optional>
#include <string>

#include "engine/platform/android_bridge.h"
#include "framework/core/singleton.h"

namespace sinkhole {

// The analytics event keys the game's screens send.
struct UMEvent {
  static inline const std::string Login = "LoginCount";
  static inline const std::string Play = "PlayCount";
  static inline const std::string Shop = "ShopCount";
  static inline const std::string CoinBuy = "CoinBuy";
  static inline const std::string RewardAdBuy = "RewardAdBuy";
  static inline const std::string ResultRewardAd = "ResultRewardAd";
  static inline const std::string DeadAd = "DeadAd";
  static inline const std::string NewSkinAd = "NewSkinAd";
  static inline const std::string Restart = "Restart";
  static inline const std::string Skip = "Skip";
};

// Counts named analytics events through the phone's analytics service; off
// the phone every event is only written to the log.
class UMManager final : public vorn::CSharperSingleton<UMManager> {
 public:
  static constexpr const char* kClass = "com.vornsoft.um.UMManager";
  static inline std::optional<engine::AndroidClass> UM;

  // Binds the analytics class on Android; nothing elsewhere.
  static void Init();
  static void Event(const std::string& key);
  // An event with one text value.
  void Event(const std::string& key, const std::string& str);
};

}  // namespace sinkhole
