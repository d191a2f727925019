#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/android_bridge.h"
#include "engine/platform/url_opener.h"
#include "framework/ui/ui_manager.h"
#include "game/flow/game_components.h"
#include "game/screens_fixture.h"
#include "services/promotion/s_download_helper.h"
#include "services/promotion/vorn_ad_manager.h"
#include "services/test_http_server.h"

namespace testing_support {

// A game of the catalogue that tools/promo_server serves.
inline constexpr const char* kTower = "com.vornsoft.towerstack";

// The desktop's URL opener, recorded instead of starting a browser.
class RecordingOpener final : public engine::UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// The phone's side of the bridge for store links: objects come back as
// numbered handles, and every call is recorded in order.
class FakePhone final : public engine::AndroidBridge {
 public:
  struct CallRecord {
    std::string target;  // class name, or "#<object id>"
    std::string method;
    engine::AndroidArgs args;
  };
  std::vector<CallRecord> calls;

  bool HasClass(std::string_view) override { return true; }
  engine::AndroidValue CallStatic(std::string_view className, std::string_view method,
                                  const engine::AndroidArgs& args) override {
    calls.push_back({std::string(className), std::string(method), args});
    if (method == "parse") return engine::AndroidObject{next_++};
    return {};
  }
  engine::AndroidValue Call(const engine::AndroidObject& target, std::string_view method,
                            const engine::AndroidArgs& args) override {
    calls.push_back({"#" + std::to_string(target.id), std::string(method), args});
    return {};
  }
  engine::AndroidValue GetStatic(std::string_view className, std::string_view field) override {
    calls.push_back({std::string(className), "get " + std::string(field), {}});
    return std::string("android.intent.action.VIEW");
  }
  engine::AndroidValue New(std::string_view className, const engine::AndroidArgs& args) override {
    calls.push_back({std::string(className), "new", args});
    return engine::AndroidObject{next_++};
  }
  engine::AndroidValue CurrentActivity() override { return engine::AndroidObject{kActivity}; }

  static constexpr int64_t kActivity = 7;

 private:
  int64_t next_ = 100;
};

// The promotion against a real server on 127.0.0.1: either inside the whole
// game, or the manager alone with the UI in a bare world.
class PromoTest : public ScreensTest {
 public:
  void SetUp() override {
    ScreensTest::SetUp();
    ResetPromotion();
    server = std::make_unique<TestHttpServer>();
    opener = std::make_shared<RecordingOpener>();
    engine::UrlOpener::Install(opener);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    server.reset();
    engine::UrlOpener::Install(nullptr);
    ResetPromotion();
  }

  static void ResetPromotion() {
    sinkhole::VornAdManager::Settings = {};
    sinkhole::VornAdManager::PersistentDataPath.clear();
    sinkhole::SDownLoadHelper::Limits = {};
  }

  static std::filesystem::path Catalogue() {
    return std::filesystem::path(SINKHOLE_ASSET_DIR) / ".." / "tools" / "promo_server" / "catalogue";
  }
  static std::filesystem::path CatalogueGame(const std::string& pkg) { return Catalogue() / "Tap" / pkg; }

  // The server hands out the sample catalogue and the game asks it.
  void UseCatalogue() {
    server->ServeFolder(Catalogue());
    sinkhole::VornAdManager::Settings.baseUrl = server->url();
  }

  // A bare world with no scene.
  void StartWorld() {
    sinkhole::RegisterGameComponents();
    world = std::make_unique<engine::World>();
  }
  // A bare world with the UI root and the promotion manager, started.
  void StartManager() {
    StartWorld();
    vorn::UiManager::SetSize({720, 1280});
    sinkhole::VornAdManager::Instance();
    Frames(1);
  }

  // Frames of 1/60 s of game time, with a little real time between them for
  // the web and video threads, until `done` holds or `limit` real seconds pass.
  bool RunUntil(const std::function<bool()>& done, double limit = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The same with time standing still in the game: what waits for the web
  // or a video thread moves on, nothing that counts game time does.
  bool WaitStill(const std::function<bool()>& done, double limit = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world->Frame(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  sinkhole::VornAdManager& mgr() { return *sinkhole::VornAdManager::Instance(); }
  // Everything the catalogue's nine games bring at start-up is in memory.
  bool CatalogueLoaded() { return mgr().IconDict.size() == 9 && mgr().VideoList.size() == 9; }
  std::filesystem::path Cache() const { return dataDir / "AdDate"; }

  std::unique_ptr<TestHttpServer> server;
  std::shared_ptr<RecordingOpener> opener;
};

}  // namespace testing_support
