#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/resource_store.h"
#include "framework/resources/asset_bundle_manager.h"
#include "framework/resources/bundle_asset_source.h"
#include "game/flow/game_start.h"
#include "screens_fixture.h"
#include "support/temp_assets.h"

namespace testing_support {

// Runs the bundle builder on `assets` into `out`; its exit status.
inline int BuildBundles(const std::filesystem::path& assets, const std::filesystem::path& out) {
  const std::string cmd = "python3 '" + std::string(SINKHOLE_ASSET_DIR) +
                          "/../tools/bundles/build.py' --assets '" + assets.string() + "' --out '" +
                          out.string() + "' 2>/dev/null";
  return std::system(cmd.c_str());
}

// The game started from asset bundles that the bundle builder made of
// assets/, as `--resources bundles` starts it. The built-in store keeps only
// the tables, which are always read from there, so content that does not
// come from the bundles goes missing.
class BundledScreens : public ScreensTest {
 public:
  void SetUp() override {
    ScreensTest::SetUp();
    bundles = dataDir.string() + "-bundles";
    ASSERT_EQ(BuildBundles(SINKHOLE_ASSET_DIR, bundles), 0);
    for (const auto& e : std::filesystem::directory_iterator(std::string(SINKHOLE_ASSET_DIR) + "/Configs")) {
      tables.Write("Configs/" + e.path().filename().string(), ReadAll(e.path()));
    }
  }
  void TearDown() override {
    ScreensTest::TearDown();
    vorn::UseBuiltInResources();
    sinkhole::GameStart::ResourceMode = vorn::LoadMode::Resources;
    std::error_code ec;
    std::filesystem::remove_all(bundles, ec);
  }

  void BootFromBundles() {
    world = std::make_unique<engine::World>();
    sinkhole::GameStart::ResourceMode = vorn::LoadMode::Assetbundle;
    ASSERT_TRUE(vorn::UseAssetBundles(bundles.string(), (dataDir / "AssetBundles").string()));
    sinkhole::BootGame(*world);
    for (int i = 0; i < 10 && world->sceneName() != "map"; ++i) Frames(1);
    ASSERT_EQ(world->sceneName(), "map");
  }
  void BootToMenuFromBundles() {
    BootFromBundles();
    Seconds(3.6);
    ASSERT_NE(Menu(), nullptr);
  }

  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path bundles;
  TempAssets tables;
};

}  // namespace testing_support
