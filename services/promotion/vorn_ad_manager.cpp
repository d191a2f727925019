/*
 * Fetches a catalogue of promoted games from a server, keeps a copy of it on disk, and opens the
 * panels and store pages that present it. Start-up is a chain of three requests, version.txt, then
 * games.txt, then config.txt, where each handler starts the next step and an empty answer is asked
 * for again later. The last step compares the server's revisions with the cached ones and starts a
 * routine per icon or video, which either downloads it or reads it from disk. Those routines fill
 * IconDict, VideoList and LocalDict, which the panels read, while a repeating call writes
 * LocalDict back to the cache. Callbacks and routines hold a Ref to the manager and test it after
 * a wait, because the manager may be gone by then.
 */
#include "services/promotion/vorn_ad_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/scene_object.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/platform.h"
#include "engine/platform/url_opener.h"
#include "engine/video/video_decoder.h"
#include "framework/core/log.h"
#include "framework/core/timer.h"
#include "framework/ui/ui_panel.h"
#include "services/promotion/promotion_cache.h"
#include "services/promotion/s_download_helper.h"
#include "services/promotion/ui_banner_panel.h"
#include "services/promotion/ui_introduction_panel.h"
#include "services/promotion/ui_video_panel.h"

namespace sinkhole {

using engine::WebRequest;
using vorn::Log;

namespace {

// The whole name must be a number: "3" gives 3, while "3a" and an empty name give nothing, because
// from_chars must stop exactly at the end.
std::optional<int> ScreenshotNumber(const std::string& fileName) {
  int n = 0;
  const auto [end, ec] = std::from_chars(fileName.data(), fileName.data() + fileName.size(), n);
  if (ec != std::errc() || end != fileName.data() + fileName.size()) return std::nullopt;
  return n;
}

}  // namespace

void VornAdManager::OnCreate() {
  SceneSingleton::OnCreate();
  // An object that is not the singleton's instance sets nothing up.
  if (_instance.get() != this) return;
  // Channel and address are copied here, so they must be in Settings before the object is created;
  // the request limits are read from Settings at each request instead.
  Channel = Settings.channel;
  baseUrl_ = Settings.baseUrl;
  // File and folder names are appended directly to this address, so it has to end in a slash.
  if (!baseUrl_.empty() && baseUrl_.back() != '/') baseUrl_ += '/';
  url = baseUrl_;
  PersistentDataPath = engine::DataFolder::Path() + "/" + kCacheFolder;
  if (!baseUrl_.empty()) engine::MakeDirectories(PersistentDataPath);
}

void VornAdManager::OnStart() {
  if (baseUrl_.empty()) {
    Log::Info(
        "VornAdManager: no promotion server is set (--promo-url or SINKHOLE_PROMO_URL): no games are shown");
    return;
  }
  CheckSdkVersion();
  const engine::Ref<VornAdManager> self(this);
  // Saving by timer means the download handlers need not write the config themselves: a changed
  // entry reaches the disk at the next tick.
  vorn::SceneExtend::InvokeRepeating(&object(), 3, 1, [self] {
    if (VornAdManager* m = self.get()) m->SaveLocalConfig();
  });
}

// --- the start-up chain -------------------------------------------------------

bool VornAdManager::BeginLink(Link link) {
  // A link is one step of the chain. It is refused while its request is under way or its retry is
  // waiting, so calling a step twice never doubles the request. The step's handler must clear
  // linkBusy_ first thing, or the step could never run again.
  if (linkBusy_[link] || retryWaiting_[link]) return false;
  linkBusy_[link] = true;
  return true;
}

void VornAdManager::RetryLater(Link link, void (VornAdManager::*step)()) {
  if (retryWaiting_[link]) return;
  retryWaiting_[link] = true;
  const engine::Ref<VornAdManager> self(this);
  vorn::SceneExtend::Invoke(&object(), kRetrySeconds, [self, link, step] {
    VornAdManager* m = self.get();
    if (!m) return;
    // Cleared before the step is called, because the step begins with BeginLink, which refuses
    // while a retry is waiting.
    m->retryWaiting_[link] = false;
    (m->*step)();
  });
}

void VornAdManager::CheckSdkVersion() {
  if (!BeginLink(kVersion)) return;
  Log::Critical("版本检测...");
  const engine::Ref<VornAdManager> self(this);
  SDownLoadHelper::Instance()->DownLoad(baseUrl_ + "version.txt", [self](const WebRequest& r) {
    if (VornAdManager* m = self.get()) m->OnVersion(r.text());
  });
}

// An empty text stands for a failed request and is retried. A text that is no version ends the
// chain instead, since nothing here asks for it again.
void VornAdManager::OnVersion(const std::string& text) {
  linkBusy_[kVersion] = false;
  if (text.empty()) {
    Log::Critical("渠道文件下载失败，重新下载请求");
    RetryLater(kVersion, &VornAdManager::CheckSdkVersion);
    return;
  }
  Log::Debug("version: ", text);
  const std::optional<int> server = GetVersion(text);
  if (!server) {
    Log::Error("version.txt is not a dotted list of numbers: ", text);
    return;
  }
  // A missing version file counts as "1.0", so a server version above that clears the folder and
  // writes the file.
  SdkVersion = promo::ReadFile(PersistentDataPath, kCacheVersionFile).value_or("1.0");
  // A cached version that does not read as one is older than any: the cache
  // it stood for is cleared and fetched again rather than kept for ever.
  if (GetVersion(SdkVersion).value_or(-1) < *server) {
    // Clearing comes first: it deletes every file in the folder, so a version written before it
    // would be lost.
    ClearPath(PersistentDataPath);
    if (!promo::WriteFile(PersistentDataPath, "", kCacheVersionFile, text))
      Log::Error("cannot write the cache's version.txt");
  }
  // From here on url names the channel's own folder, which games.txt, config.txt and the games'
  // files are fetched from. It has to be set before the next step starts.
  url = baseUrl_ + ChannelName(Channel) + "/";
  CheckBundleId();
}

void VornAdManager::CheckBundleId() {
  if (!BeginLink(kApps)) return;
  Log::Critical("BundleId检测...");
  const engine::Ref<VornAdManager> self(this);
  SDownLoadHelper::Instance()->DownLoad(url + "games.txt", [self](const WebRequest& r) {
    if (VornAdManager* m = self.get()) m->OnGames(r.text());
  });
}

// Ends the chain when this app is not in the list: no catalogue is loaded then and both switches
// keep their values.
void VornAdManager::OnGames(const std::string& text) {
  linkBusy_[kApps] = false;
  if (text.empty()) {
    Log::Critical("游戏文件下载失败，重新下载请求");
    RetryLater(kApps, &VornAdManager::CheckBundleId);
    return;
  }
  const std::optional<AppSwitches> app = ParseGames(text, kAppId);
  if (!app) {
    Log::Critical("该bundleId未加入广告列表...");
    return;
  }
  // Set before the catalogue is asked for, because OnConfig reads IsVideoOpen to decide whether
  // videos are loaded.
  IsVideoOpen = app->video;
  IsBannerOpen = app->banner;
  CheckConfig();
}

void VornAdManager::CheckConfig() {
  if (!BeginLink(kConfig)) return;
  Log::Critical("配置文件检测...");
  const engine::Ref<VornAdManager> self(this);
  SDownLoadHelper::Instance()->DownLoad(url + "config.txt", [self](const WebRequest& r) {
    if (VornAdManager* m = self.get()) m->OnConfig(r.text());
  });
}

void VornAdManager::OnConfig(const std::string& text) {
  linkBusy_[kConfig] = false;
  // Kept as raw text because LocalConfigText copies its first two lines into the cached file.
  UpConfig = text;
  if (text.empty()) {
    Log::Critical("配置文件下载失败，重新下载请求");
    RetryLater(kConfig, &VornAdManager::CheckConfig);
    return;
  }
  std::string why;
  bool more = false;
  // Parsed into a separate table, so an unusable file leaves UpDict and LocalDict as they were.
  std::optional<ConfigTable> server = GetConfigs(text, &why, &more);
  if (!server) {
    Log::Error("config.txt cannot be used: ", why);
    return;
  }
  if (more)
    Log::Warning("config.txt lists more than ", kMaxGames, " games: the first ", kMaxGames, " are taken");
  UpDict = std::move(*server);
  if (const std::optional<std::string> cached = promo::ReadFile(PersistentDataPath, kCacheConfigFile)) {
    // A damaged cache file is forgotten: everything is fetched again.
    std::optional<ConfigTable> local = GetConfigs(*cached, &why);
    if (local) {
      LocalDict = std::move(*local);
    } else {
      Log::Warning("the cached config.txt cannot be used (", why, "); fetching every game again");
    }
  }
  // Games new to the cache get an entry whose revisions stay at -1. The loaders then see any
  // server revision from 0 up as newer and download the file.
  for (const AdConfig& up : UpDict) {
    if (LocalDict.Find(up.Pkg)) continue;
    AdConfig fresh;
    fresh.Pkg = up.Pkg;
    fresh.GameName = up.GameName;
    fresh.Url = up.Url;
    LocalDict.Add(std::move(fresh));
  }
  // Both loaders look up revisions in LocalDict, so they must come after the loop above has
  // completed it.
  LoadGameIcons();
  if (IsVideoOpen) LoadGameVideos();
}

// Lists the banner games in the server's order and starts one routine for each icon. With a cached
// revision of 2 and 3 on the server the icon is downloaded; with 3 on both sides it is read from
// disk.
void VornAdManager::LoadGameIcons() {
  const engine::Ref<VornAdManager> self(this);
  for (const AdConfig& up : UpDict) {
    if (!promo::EnsureFolder(PersistentDataPath, up.Pkg))
      Log::Error("cannot make the cache folder of ", up.Pkg);
    if (!up.IsBanner) continue;
    // Added before the icon has arrived, so Games may name a package that IconDict does not hold
    // yet.
    Games.push_back(up.Pkg);
    AdConfig* local = LocalDict.Find(up.Pkg);
    if (local && local->IconCode < up.IconCode) {
      // Copied by value for the handler, which runs after this loop has ended.
      const int code = up.IconCode;
      StartRoutine(DownLoadSaveBytes(url, up.Pkg, "icon", ".png",
                                     [self, code](const std::string& dir, const std::string&) {
                                       VornAdManager* m = self.get();
                                       if (AdConfig* l = m ? m->LocalDict.Find(dir) : nullptr)
                                         l->IconCode = code;
                                     }));
    } else {
      StartRoutine(LocalLoadPic(PersistentDataPath, up.Pkg, "icon", ".png",
                                [self](const std::string& dir, const std::string&, Picture icon) {
                                  // When the disk read fails, LocalLoadPic downloads the icon,
                                  // Keep stores it in IconDict, and this handler is then called
                                  // with a null picture. try_emplace leaves the stored one in
                                  // place, where an assignment would wipe it.
                                  if (VornAdManager* m = self.get())
                                    m->IconDict.try_emplace(dir, std::move(icon));
                                }));
    }
  }
}

// Downloads a video whose cached revision is older, and otherwise probes the file on disk. Neither
// path adds the game to VideoList at once: that waits for a successful probe.
void VornAdManager::LoadGameVideos() {
  const engine::Ref<VornAdManager> self(this);
  for (const AdConfig& up : UpDict) {
    if (!promo::EnsureFolder(PersistentDataPath, up.Pkg))
      Log::Error("cannot make the cache folder of ", up.Pkg);
    if (!up.IsVideo) continue;
    AdConfig* local = LocalDict.Find(up.Pkg);
    const int code = up.VideoCode;
    if (local && local->VideoCode < code) {
      StartRoutine(DownLoadSaveBytes(url, up.Pkg, "video", ".mp4",
                                     [self, code](const std::string& dir, const std::string&) {
                                       VornAdManager* m = self.get();
                                       if (AdConfig* l = m ? m->LocalDict.Find(dir) : nullptr)
                                         l->VideoCode = code;
                                     }));
    } else if (promo::IsPlainFile(PersistentDataPath, up.Pkg, "video.mp4")) {
      StartRoutine(CheckCachedVideo(up.Pkg, promo::PathOf(PersistentDataPath, up.Pkg, "video.mp4"), code));
    }
  }
}

// Takes its strings by value because the routine outlives the call that started it. A file that
// passes the probe is made available; one that fails is downloaded again, and DownLoadSaveBytes
// then does its own probe and listing.
engine::Routine VornAdManager::CheckCachedVideo(std::string pkg, std::string path, int serverCode) {
  const engine::Ref<VornAdManager> self(this);
  engine::VideoProbe probe(path);
  co_await probe;
  VornAdManager* m = self.get();
  if (!m) co_return;
  if (probe.ok()) {
    if (AdConfig* l = m->LocalDict.Find(pkg)) l->VideoUrl = path;
    // The search keeps a package id from being listed twice.
    if (std::find(m->VideoList.begin(), m->VideoList.end(), pkg) == m->VideoList.end())
      m->VideoList.push_back(pkg);
    co_return;
  }
  Log::Error("DownLoad Pic Is Error: ", path, " (", probe.error(), ")");
  co_await m->DownLoadSaveBytes(m->url, pkg, "video", ".mp4",
                                [self, serverCode](const std::string& dir, const std::string&) {
                                  VornAdManager* mm = self.get();
                                  if (AdConfig* l = mm ? mm->LocalDict.Find(dir) : nullptr)
                                    l->VideoCode = serverCode;
                                });
}

void VornAdManager::ClearPath(const std::string& path) {
  Log::Critical("清理缓存...");
  promo::ClearFolder(path);
  // The remembered text described a file that has just been deleted.
  lastSaved_.clear();
}

void VornAdManager::SaveLocalConfig() {
  // LocalDict is empty until OnConfig has filled it. Without this test the timer could overwrite
  // the cached config before it has been read.
  if (LocalDict.empty()) return;
  std::string text = LocalConfigText(UpConfig, LocalDict);
  // The same text again needs no write: the file already holds it.
  if (text == lastSaved_ && promo::IsPlainFile(PersistentDataPath, "", kCacheConfigFile)) return;
  if (!promo::WriteFile(PersistentDataPath, "", kCacheConfigFile, text)) {
    // Said once, not every second: the next write that works says nothing.
    if (!saveFailing_) Log::Error("cannot write the cache's config.txt");
    saveFailing_ = true;
    return;
  }
  saveFailing_ = false;
  // Remembered only after a successful write, so a failed one is tried again at the next call.
  lastSaved_ = std::move(text);
}

// --- the cache routines -------------------------------------------------------

engine::WebLimits VornAdManager::LimitsFor(const std::string& endStr) {
  // Videos have limits of their own. Pictures share the general file limits but add a bound on the
  // side, one for icons (.png) and another for screenshots (.jpg).
  if (endStr == ".mp4") return Settings.videoLimits;
  engine::WebLimits limits = Settings.fileLimits;
  if (endStr == ".png") limits.pictureSide = kIconSide;
  if (endStr == ".jpg") limits.pictureSide = kScreenshotSide;
  return limits;
}

// Puts a finished download into the table in memory that fits its ending, then writes it to disk.
// The result is empty on success and otherwise the reason for the log. Memory comes first, so a
// picture can be shown even when the disk write fails.
std::string VornAdManager::Keep(const WebRequest& request, const std::string& dir, const std::string& file,
                                const std::string& endStr) {
  // The file part goes through the same check as the package id: "icon", "video" and "1" pass,
  // while a name with a slash or a leading dot does not.
  if (!IsSafePackageId(dir) || !IsSafePackageId(file)) return "not a cache file name: " + dir + "/" + file;
  const bool picture = endStr == ".png" || endStr == ".jpg";
  // Bytes that did not decode as a picture are turned away before they can replace a cached one.
  if (picture && !request.image())
    return "not a PNG or JPEG picture of at most 4096 px a side: " + request.url();
  if (endStr == ".png") {
    IconDict[dir] = request.image();
  } else if (endStr == ".jpg") {
    if (const std::optional<int> n = ScreenshotNumber(file)) DesImgDict[dir][*n] = request.image();
  } else if (endStr == ".txt") {
    if (AdConfig* l = LocalDict.Find(dir)) l->Des = request.text();
  }
  // Only videos keep their ending on disk: "icon" with ".png" is stored as "icon", "video" with
  // ".mp4" as "video.mp4". LocalLoadPic, LocalLoadTxt and LoadGameVideos look for exactly these
  // names.
  const std::string name = endStr == ".mp4" ? file + ".mp4" : file;
  if (!promo::WriteFile(PersistentDataPath, dir, name, request.bytes())) {
    return "cannot write " + promo::PathOf(PersistentDataPath, dir, name);
  }
  return {};
}

// Fetches one file of a game, hands it to Keep, and probes it if it is a video. For package "a.b",
// file "icon" and ending ".png" it asks for "a.b/icon.png" below url. The parameters are copies
// because the routine uses them after its waits.
engine::Routine VornAdManager::DownLoadSaveBytes(std::string url, std::string directoryName,
                                                 std::string fileName, std::string endStr,
                                                 SavedHandler callBack) {
  const engine::Ref<VornAdManager> self(this);
  const std::string address = url + directoryName + "/" + fileName + endStr;
  Log::Critical("fileUrl: ", address);
  const bool video = endStr == ".mp4";
  WebRequest request = WebRequest::Get(address, LimitsFor(endStr));
  co_await request;
  std::string error = request.error();
  // From here error carries the state: each later step runs only while it is empty, and the first
  // failure is the one that gets logged.
  if (error.empty()) error = self ? self->Keep(request, directoryName, fileName, endStr) : "stopped";
  if (error.empty() && video) {
    // The video becomes available only once it is known to play.
    const std::string path = promo::PathOf(PersistentDataPath, directoryName, fileName + ".mp4");
    engine::VideoProbe probe(path);
    co_await probe;
    VornAdManager* m = self.get();
    if (!probe.ok()) {
      error = "not a playable video: " + probe.error();
      // An unplayable file is deleted, so that the next start does not find it in the cache.
      engine::RemoveFile(path);
    } else if (m) {
      if (AdConfig* l = m->LocalDict.Find(directoryName)) l->VideoUrl = path;
      auto& list = m->VideoList;
      // The package may already be listed from an earlier probe.
      if (std::find(list.begin(), list.end(), directoryName) == list.end()) list.push_back(directoryName);
    }
  }
  if (!error.empty()) Log::Error("DownLoad Is Error: ", error);
  if (callBack) callBack(directoryName, fileName);
}

// Reads a cached picture through a file request, so the same size limits and decoding apply as for
// a download. endStr is not part of the local name; it picks the limits and completes the address
// if the file has to be downloaded after all.
engine::Routine VornAdManager::LocalLoadPic(std::string filePath, std::string directoryName,
                                            std::string fileName, std::string endStr, PicHandler handler) {
  const engine::Ref<VornAdManager> self(this);
  const std::string address = "file:///" + promo::PathOf(filePath, directoryName, fileName);
  Log::Debug("path: ", address);
  // A link inside the cache is never followed: it reads as a failed read.
  if (promo::IsPlainFile(filePath, directoryName, fileName)) {
    WebRequest request = WebRequest::Get(address, LimitsFor(endStr));
    co_await request;
    if (request.error().empty() && request.image()) {
      if (handler) handler(directoryName, fileName, request.image());
      co_return;
    }
  }
  Log::Error("DownLoad Pic Is Error: ", address);
  if (VornAdManager* m = self.get())
    co_await m->DownLoadSaveBytes(m->url, directoryName, fileName, endStr, nullptr);
  // Null tells the handler that the disk had no usable picture. If the download worked, Keep has
  // already put the picture into IconDict or DesImgDict, so a caller should look there.
  if (handler) handler(directoryName, fileName, nullptr);
}

// The text counterpart of LocalLoadPic. After a failed read the text is downloaded, and Keep
// stores it as Des in the game's LocalDict entry; the handler gets nothing and has to look there.
engine::Routine VornAdManager::LocalLoadTxt(std::string filePath, std::string directoryName,
                                            std::string fileName, TxtHandler handler) {
  const engine::Ref<VornAdManager> self(this);
  const std::string address = "file:///" + promo::PathOf(filePath, directoryName, fileName);
  Log::Critical("Local Load Txt: ", address);
  if (promo::IsPlainFile(filePath, directoryName, fileName)) {
    WebRequest request = WebRequest::Get(address, Settings.fileLimits);
    co_await request;
    if (request.error().empty()) {
      if (handler) handler(directoryName, fileName, request.text());
      co_return;
    }
  }
  Log::Error("DownLoad Pic Is Error: ", address);
  if (VornAdManager* m = self.get())
    co_await m->DownLoadSaveBytes(m->url, directoryName, fileName, ".txt", nullptr);
  if (handler) handler(directoryName, fileName, std::nullopt);
}

// --- what the menus show ------------------------------------------------------

void VornAdManager::ShowBanner() {
  // At least five entries in IconDict are needed. The icons arrive one by one, so an early call
  // may show nothing.
  if (IconDict.size() <= 4 || !IsBannerOpen) return;
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();
  if (!pop) return;
  // The banner becomes a child of the panel PopPanel returns now. CloseBanner searches under the
  // panel it returns then, so both calls need to meet the same one.
  if (UiBannerPanel* banner = pop->NewChildPanel<UiBannerPanel>(kBannerPath)) banner->Show();
}

void VornAdManager::CloseBanner() {
  if (IconDict.size() <= 4 || !IsBannerOpen) return;
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();
  if (!pop) return;
  if (UiBannerPanel* banner = pop->GetChildPanel<UiBannerPanel>()) banner->CloseImmediate();
}

// VideoList grows as probes finish, so nothing is shown before the first playable video is known.
// The panel is remembered for HideVideo.
void VornAdManager::ShowVideo(vorn::UiPanel* panel) {
  if (VideoList.empty() || !panel) return;
  UiVideoPanel* video = panel->NewChildPanel<UiVideoPanel>(kVideoPath);
  _videoPanel = video;
  if (video) video->Show();
}

void VornAdManager::HideVideo() {
  // Does nothing when no video panel was made or it is gone.
  if (vorn::UiPanel* video = _videoPanel.get()) video->Hide();
}

// --- store links --------------------------------------------------------------

void VornAdManager::OpenGame(const std::string& pkg) {
  // Google goes straight to the store and IOS to the link in the game's entry, where an unknown id
  // opens nothing. The other channels show the introduction panel inside the app.
  switch (Channel) {
    case AppChannel::Google:
      RateToOther(pkg, kStorePackage);
      return;
    case AppChannel::IOS:
      if (const AdConfig* c = LocalDict.Find(pkg)) engine::OpenURL(c->Url);
      return;
    default:
      break;
  }
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();
  if (!pop) return;
  if (UiIntroductionPanel* intro = pop->NewChildPanel<UiIntroductionPanel>(kIntroductionPath))
    intro->Set(pkg);
}

void VornAdManager::RateToOther(const std::string& appPkg, const std::string& marketPkg) {
  if (engine::Platform::Current() != engine::PlatformKind::Android) {
    // No store app here: the game's own link, else its page on the web store.
    const AdConfig* c = LocalDict.Find(appPkg);
    // The id is joined to the address unescaped, which works because the characters
    // IsSafePackageId allows need no escaping in a query.
    if (c && engine::IsWebAddress(c->Url)) {
      engine::OpenURL(c->Url);
    } else if (IsSafePackageId(appPkg)) {
      engine::OpenURL("https://play.google.com/store/apps/details?id=" + appPkg);
    }
    return;
  }
  Log::Debug(" --------- RateToOther --------- ");
  const std::optional<engine::AndroidClass> intentClass =
      engine::AndroidClass::Bind("android.content.Intent");
  const std::optional<engine::AndroidClass> uriClass = engine::AndroidClass::Bind("android.net.Uri");
  // Without both classes no intent can be built, and the call ends with nothing opened.
  if (!intentClass || !uriClass) return;
  const engine::AndroidValue intent = intentClass->New();
  // New returns a variant; the calls below need it to hold an object.
  const auto* target = std::get_if<engine::AndroidObject>(&intent);
  if (!target) return;
  engine::CallAndroid(*target, "setAction", {intentClass->GetStatic("ACTION_VIEW")});
  engine::CallAndroid(*target, "setData", {uriClass->CallStatic("parse", {"market://details?id=" + appPkg})});
  // Ties the intent to this one store app; otherwise Android could offer any app that handles
  // market links.
  engine::CallAndroid(*target, "setPackage", {marketPkg});
  const engine::AndroidValue activity = engine::AndroidActivity();
  if (const auto* a = std::get_if<engine::AndroidObject>(&activity))
    engine::CallAndroid(*a, "startActivity", {intent});
}

// The same path for this app's own id, so away from Android it also falls back to the web.
void VornAdManager::OnRateToApp() { RateToOther(kAppId, kStorePackage); }

}  // namespace sinkhole
