#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/image.h"
#include "engine/routine/routine.h"
#include "engine/web/web_request.h"
#include "framework/core/singleton.h"
#include "services/promotion/ad_config.h"

namespace vorn {
class UiPanel;
}

namespace sinkhole {

// Where the promotion comes from: set before start-up (command line,
// environment); tests set it directly.
struct PromotionSetup {
  std::string baseUrl;  // http or https; empty: promotion off
  AppChannel channel = AppChannel::Tap;
  engine::WebLimits fileLimits{10, 30, size_t{4} << 20};    // icons, screenshots, texts
  engine::WebLimits videoLimits{10, 30, size_t{48} << 20};  // promotion videos
};

// The promotion of the maker's other games. At start-up it fetches the
// server's version, app list and game table, keeps the games' media in the
// cache folder "AdDate" so that unchanged files are not fetched again,
// loads icons and videos into memory, and offers the menus a banner of game
// icons and a video teaser. With no server set it does nothing at all.
class VornAdManager final : public vorn::SceneSingleton<VornAdManager> {
 public:
  static constexpr const char* kAppId = "com.vornsoft.qbrmz";
  static constexpr const char* kStorePackage = "com.android.vending";
  static constexpr const char* kCacheFolder = "AdDate";
  static constexpr const char* kBannerPath = "AdUI/UI/UiBannerPanel";
  static constexpr const char* kVideoPath = "AdUI/UI/UiVideoPanel";
  static constexpr const char* kIntroductionPath = "AdUI/UI/UiIntroductionPanel";
  static constexpr const char* kInsertPath = "AdUI/UI/UiInsertPanel";
  // A control file that came back empty is asked for again after this long.
  static constexpr float kRetrySeconds = 5;
  // Pictures are kept at the largest size they are shown at on a screen twice
  // the design size (the introduction's icon is 160 units, a screenshot slot
  // 352 units tall), whatever size the server sent: 64 icons then take 26 MiB.
  static constexpr int kIconSide = 320;
  static constexpr int kScreenshotSide = 720;

  static inline PromotionSetup Settings;

  using Picture = std::shared_ptr<const engine::Bitmap>;

  AppChannel Channel = AppChannel::Tap;
  std::string url;
  std::string SdkVersion = "1.0";
  std::map<std::string, Picture> IconDict;
  std::map<std::string, std::map<int, Picture>> DesImgDict;
  std::vector<std::string> VideoList;
  std::vector<std::string> Games;
  ConfigTable UpDict;
  ConfigTable LocalDict;
  std::string UpConfig;
  static inline std::string PersistentDataPath;
  engine::Ref<vorn::UiPanel> _videoPanel;
  bool IsVideoOpen = false;
  bool IsBannerOpen = false;

  void OnCreate() override;
  void OnStart() override;
  void Init() {}

  void ShowBanner();
  void CloseBanner();
  void ShowVideo(vorn::UiPanel* panel);
  void HideVideo();
  // The store page of `appPkg` in the store app `marketPkg` on the phone;
  // on the desktop the game's link in the browser.
  void RateToOther(const std::string& appPkg, const std::string& marketPkg);
  void OnRateToApp();
  // What clicking a promoted game does on this channel: the store page, the
  // game's link, or the introduction panel.
  void OpenGame(const std::string& pkg);

  static std::optional<int> GetVersion(const std::string& arg) { return ParseVersion(arg); }
  static std::optional<ConfigTable> GetConfigs(const std::string& text, std::string* why = nullptr,
                                               bool* more = nullptr) {
    return ParseConfigs(text, why, more);
  }
  void ClearPath(const std::string& path);

  // The start-up chain; each link asks again every kRetrySeconds while its
  // answer is empty, with at most one retry waiting per link.
  void CheckSdkVersion();
  void CheckBundleId();
  void CheckConfig();
  void LoadGameIcons();
  void LoadGameVideos();
  void SaveLocalConfig();

  using SavedHandler = std::function<void(const std::string& directoryName, const std::string& fileName)>;
  using PicHandler = std::function<void(const std::string&, const std::string&, Picture)>;
  using TxtHandler = std::function<void(const std::string&, const std::string&, std::optional<std::string>)>;
  // Cache routines, started by the caller on a component of its own.
  engine::Routine DownLoadSaveBytes(std::string url, std::string directoryName, std::string fileName,
                                    std::string endStr, SavedHandler callBack);
  engine::Routine LocalLoadPic(std::string filePath, std::string directoryName, std::string fileName,
                               std::string endStr, PicHandler handler);
  engine::Routine LocalLoadTxt(std::string filePath, std::string directoryName, std::string fileName,
                               TxtHandler handler);

 private:
  enum Link { kVersion, kApps, kConfig, kLinks };
  bool BeginLink(Link link);
  void RetryLater(Link link, void (VornAdManager::*step)());
  void OnVersion(const std::string& text);
  void OnGames(const std::string& text);
  void OnConfig(const std::string& text);
  // A cached video is played only once it is known to decode.
  engine::Routine CheckCachedVideo(std::string pkg, std::string path, int serverCode);
  // The limits of a request for a file of that extension (".png" icons,
  // ".jpg" screenshots, ".mp4", ".txt").
  static engine::WebLimits LimitsFor(const std::string& endStr);
  // Stores what a download brought; the error text, empty when it was kept.
  std::string Keep(const engine::WebRequest& request, const std::string& dir, const std::string& file,
                   const std::string& endStr);

  std::string baseUrl_;
  std::array<bool, kLinks> linkBusy_{};
  std::array<bool, kLinks> retryWaiting_{};
  std::string lastSaved_;
  bool saveFailing_ = false;
};

}  // namespace sinkhole
