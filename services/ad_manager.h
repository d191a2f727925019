#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/android_bridge.h"
#include "framework/core/singleton.h"

namespace sinkhole {

// The kinds of ad, as the ad service names them.
struct ADType {
  static inline const std::string Banner = "Banner";
  static inline const std::string FullScreenVideo = "FullScreenVideo";
  static inline const std::string RewardVideo = "RewardVideo";
  static inline const std::string Insert = "Insert";
  static inline const std::string Native = "Native";
  static inline const std::string Splash = "Splash";
};

// Completion reports that reached the listener off the main thread; the ad
// manager runs them at its next frame.
class AdReports {
 public:
  explicit AdReports(std::thread::id mainThread) : main_(mainThread) {}
  bool OnMainThread() const { return std::this_thread::get_id() == main_; }
  void Add();
  // How many reports arrived since the last call.
  int Take();

 private:
  std::thread::id main_;
  std::mutex mutex_;
  int pending_ = 0;
};

// The object the Android ad service calls back when a shown ad has finished.
class AdListener final : public engine::AndroidProxy {
 public:
  static constexpr const char* kInterface = "com.vornsoft.ad.AdListener";
  explicit AdListener(std::shared_ptr<AdReports> reports);

  void Invoke(const std::string& method, const engine::AndroidArgs& args) override;
  // Any thread. `state` is not examined: every report completes the request.
  void OnRewarded(bool state);

 private:
  std::shared_ptr<AdReports> reports_;
};

// The bridge to the phone's ad service: readiness, show requests, banners,
// and the one pending completion action of the whole game.
class AdManager final : public vorn::SceneSingleton<AdManager> {
 public:
  static constexpr const char* kClass = "com.vornsoft.ad.AdAdapter";

  // The one pending completion action; a new request with an action replaces it.
  static inline std::function<void()> AdCallback;

  std::optional<engine::AndroidClass> _ad;

  void OnCreate() override;
  void Update() override;
  void Init() {}

  bool IsReady(const std::string& key);
  void ShowAd(const std::string& key, std::function<void()> callback);
  void ShowAd(const std::string& key);
  void CloseBanner();
  void CloseNative();
  // Runs and clears the pending action, as a completion report does.
  void AdHandler();

  const std::shared_ptr<AdListener>& Listener() const { return listener_; }

 private:
  std::shared_ptr<AdReports> reports_;
  std::shared_ptr<AdListener> listener_;
};

}  // namespace sinkhole
