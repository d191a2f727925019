/*
 * Checks that resource requests given as slash paths end up in the right place for the current
 * load mode. In bundle mode a path is split into a bundle and an asset name, and a recording
 * manager notes the calls in order, so routing can be compared as plain strings. In resources mode
 * the same facade reads files from temporary assets instead. Mode and the installed manager are
 * static, so the bundle fixture sets both before a test and returns to resources mode with no
 * manager afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "framework/core/log.h"
#include "framework/resources/sresources.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using vorn::AssetPtr;
using vorn::LoadMode;
using vorn::SResources;

// The last slash divides the two names. Earlier slashes become dots and both parts are
// lower-cased, so "UI/UIMenu/UiMenuPanel" gives "ui.uimenu" and "uimenupanel".
TEST(SResourcesNaming, SplitsPathsIntoBundleAndAsset) {
  struct Case {
    const char* path;
    const char* bundle;
    const char* res;
  } cases[] = {
      {"Prefabs/Roles/Role_0", "prefabs.roles", "role_0"},
      {"UI/UIMenu/UiMenuPanel", "ui.uimenu", "uimenupanel"},
      {"Single", "", "single"},
      {"A/B", "a", "b"},
  };
  for (const auto& c : cases) {
    // Both start as "x" so that the "Single" case proves the bundle is overwritten with an empty
    // string, not merely left alone.
    std::string bundle = "x", res = "x";
    SResources::GetBundleNameAndResNameByResPath(c.path, bundle, res);
    EXPECT_EQ(bundle, c.bundle) << c.path;
    EXPECT_EQ(res, c.res) << c.path;
  }
}

// Records what the facade asks of the bundle manager.
struct RecordingBundles : vorn::IAssetBundleManager {
  std::vector<std::string> calls;
  AssetPtr LoadAsset(const std::string& b, const std::string& r) override {
    calls.push_back("load " + b + " " + r);
    return nullptr;
  }
  std::vector<AssetPtr> LoadAllAssets(const std::string& b) override {
    calls.push_back("all " + b);
    return {};
  }
  void LoadSceneAsset(const std::string& b, const std::string& r, vorn::SceneLoadMode) override {
    calls.push_back("scene " + b + " " + r);
  }
  // Answering true lets UnLoadAsset go on to the unload call that the routing test expects.
  bool IsLoadAssetBundle(const std::string& f) override {
    calls.push_back("loaded? " + f);
    return true;
  }
  void UnLoadAssetBundleRes(const std::string& b, const std::string& r) override {
    calls.push_back("unload " + b + " " + r);
  }
  void UnLoadAsset(const std::vector<AssetPtr>&) override { calls.push_back("unload objs"); }
  void UnLoadAllAssetBundle() override { calls.push_back("unload all"); }
};

class BundleMode : public ::testing::Test {
 protected:
  void SetUp() override {
    bundles = std::make_shared<RecordingBundles>();
    SResources::InstallBundles(bundles);
    SResources::Mode = LoadMode::Assetbundle;
    vorn::Log::IsOpen = vorn::Log::IsError = true;
    sink = engine::AddLogSink([this](engine::LogSeverity, std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    // The sink captures this, so it must be gone before the fixture and its lines are destroyed.
    engine::RemoveLogSink(sink);
    SResources::Mode = LoadMode::Resources;
    SResources::InstallBundles(nullptr);
  }
  std::shared_ptr<RecordingBundles> bundles;
  std::vector<std::string> lines;
  int sink = 0;
};

TEST_F(BundleMode, RoutesLoadsThroughTheBundleManager) {
  SResources::Load("UI/UIMenu/UiMenuPanel");
  SResources::LoadAll("Prefabs/Holes/Hole_0");
  SResources::UnLoadAsset("Prefabs/Roles/Role_0");
  SResources::UnLoadAsset("Single");
  // LoadAll needs the bundle alone, so "hole_0" does not appear. Unloading first asks whether
  // "prefabs.roles.ld" is loaded, and "Single", which has no bundle part, causes no call at all.
  EXPECT_EQ(bundles->calls, (std::vector<std::string>{"load ui.uimenu uimenupanel", "all prefabs.holes",
                                                      "loaded? prefabs.roles.ld", "unload prefabs.roles role_0"}));
}

TEST_F(BundleMode, EmptyPathsAreReportedAndGiveNothing) {
  EXPECT_EQ(SResources::Load(""), nullptr);
  EXPECT_TRUE(SResources::LoadAll("").empty());
  // Fatal, because the next two checks index into the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("SResources Load Method resPath Is Null..."), std::string::npos);
  EXPECT_NE(lines[1].find("SResources LoadAll Method resPath Is Null..."), std::string::npos);
  EXPECT_TRUE(bundles->calls.empty());
}

class ResourcesMode : public testing_support::WorldTest {
 protected:
  testing_support::TempAssets assets;
};

TEST_F(ResourcesMode, LoadsFromTheStoreKeepingLetterCase) {
  assets.Write("Configs/Skin.csv", "a\nb\n");
  assets.Write("Shaders/Mobile/Diffuse.glsl", "// diffuse");
  assets.Write("Shader/Mobile/Diffuse.glsl", "// phone copy");
  EXPECT_TRUE(SResources::Load<engine::TextAsset>("Configs/Skin"));
  EXPECT_FALSE(SResources::Load<engine::TextAsset>("configs/skin"));
  EXPECT_FALSE(SResources::Load<engine::Template>("Configs/Skin"));  // another type gives nothing
  // One shader path has two homes: "Shaders/" on desktop and "Shader/" on Android.
  auto desktop = SResources::LoadShader("Mobile/Diffuse");
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->source(), "// diffuse");
  engine::Platform::SetForTesting(engine::PlatformKind::Android);
  auto phone = SResources::LoadShader("Mobile/Diffuse");
  // The platform is global, so it is restored before the fatal check below, which could otherwise
  // leave the test with Android still set.
  engine::Platform::SetForTesting(engine::PlatformKind::Desktop);
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->source(), "// phone copy");
  SResources::UnLoadAsset("Configs/Skin");  // nothing is loaded from bundles: no effect, no crash
}

}  // namespace
