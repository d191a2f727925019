// The whole game from asset bundles: the same play as from the built-in
// resources, panels opened from their bundles and closed with them, and a
// downloaded bundle taking the place of the shipped one.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bundled_game.h"
#include "engine/platform/notice.h"
#include "engine/ui/text.h"
#include "game/widgets/screen_util.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BundledScreens;
using vorn::SAssetBundleManager;

// What the game binary prints last on stdout with these arguments, and how it ends.
struct GameRun {
  std::string lastLine;
  int status = -1;
};
GameRun RunGame(const std::string& args) {
  GameRun run;
  FILE* pipe = ::popen((std::string("'") + SINKHOLE_GAME_BINARY + "' " + args + " 2>/dev/null").c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, pipe)) run.lastLine = buf;
  run.status = ::pclose(pipe);
  return run;
}

TEST(GameFromBundles, AHeadlessLevelReportsTheSameAsFromTheBuiltInResources) {
  const fs::path dir = fs::temp_directory_path() / ("sinkhole-bundled-level-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_EQ(testing_support::BuildBundles(SINKHOLE_ASSET_DIR, dir / "bundles"), 0);
  const std::string level =
      "--headless --level 23 --bot --seed 7 --report json --data-dir '" + (dir / "data").string() + "'";
  const GameRun builtIn = RunGame(level);
  const GameRun bundled =
      RunGame(level + " --resources bundles --bundle-dir '" + (dir / "bundles").string() + "'");
  fs::remove_all(dir);
  const auto report = nlohmann::json::parse(builtIn.lastLine, nullptr, false);
  ASSERT_TRUE(report.is_object()) << builtIn.lastLine;
  EXPECT_TRUE(report["won"].get<bool>());
  EXPECT_EQ(report["segments"].size(), 3u);
  EXPECT_EQ(bundled.lastLine, builtIn.lastLine);
  EXPECT_EQ(bundled.status, 0);
}

TEST(GameFromBundles, MissingBundlesAreAClearErrorNotABlankGame) {
  const GameRun run = RunGame("--headless --level 1 --resources bundles --bundle-dir /nonexistent/bundles");
  EXPECT_EQ(run.lastLine, "");  // it does not start; the reason goes to stderr
  EXPECT_NE(run.status, 0);
}

// Through the real screens: every panel comes from its bundle, and a panel
// that is closed for good takes its bundle with it.
TEST_F(BundledScreens, TheScreensOpenFromTheirBundlesAndReleaseThem) {
  BootFromBundles();
  EXPECT_TRUE(SAssetBundleManager::IsLoadAssetBundle("ui.uisplash.ld"));
  Seconds(3.6);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_FALSE(SAssetBundleManager::IsLoadAssetBundle("ui.uisplash.ld"));  // the splash is gone
  EXPECT_TRUE(SAssetBundleManager::IsLoadAssetBundle("ui.uimenu.ld"));
  EXPECT_TRUE(SAssetBundleManager::IsLoadAssetBundle("textures.ui.ld"));  // the menu's pictures

  ASSERT_TRUE(Tap("Btn_Skin", Menu()));
  Seconds(0.4);
  ASSERT_NE(Shop(), nullptr);
  EXPECT_TRUE(SAssetBundleManager::IsLoadAssetBundle("ui.uiskin.ld"));
  EXPECT_TRUE(SAssetBundleManager::IsLoadAssetBundle("prefabs.skinui.ld"));  // the skins on show
  ASSERT_TRUE(Tap("Btn_Close", Shop()));
  Seconds(0.4);

  StartFromMenu();
  EXPECT_TRUE(SAssetBundleManager::IsLoadAssetBundle("ui.uiplay.ld"));
  Grip();
  Seconds(2);
  Lift();
  EXPECT_TRUE(sinkhole::CommonData::GameStart);
  EXPECT_GT(sinkhole::GKMapTool::Progress, 0.0f);
}

TEST_F(BundledScreens, ADownloadedBundleTakesThePlaceOfTheShippedOne) {
  // A content maker's new menu, built into a bundle of its own and put where
  // downloads go.
  const fs::path update = dataDir.string() + "-update";
  auto menu = nlohmann::json::parse(ReadAll(std::string(SINKHOLE_ASSET_DIR) + "/UI/UIMenu/UiMenuPanel.json"));
  menu["children"].push_back({{"name", "Lab_Downloaded"}});
  fs::create_directories(update / "UI/UIMenu");
  std::ofstream(update / "UI/UIMenu/UiMenuPanel.json") << menu.dump();
  ASSERT_EQ(testing_support::BuildBundles(update, update / "out"), 0);
  fs::create_directories(dataDir / "AssetBundles");
  fs::copy_file(update / "out" / "ui.uimenu.ld", dataDir / "AssetBundles" / "ui.uimenu.ld");
  fs::remove_all(update);

  BootToMenuFromBundles();
  EXPECT_NE(sinkhole::FindChild(Menu()->object(), "Lab_Downloaded"), nullptr);
  EXPECT_NE(sinkhole::FindChild(Menu()->object(), "Btn_Start"), nullptr);
}

// A downloaded bundle that opens but lacks an asset the shipped one holds
// (here every hole but one new one) does not hide it: the hole still comes.
TEST_F(BundledScreens, ADownloadedBundleLackingAnAssetLeavesItToTheShippedOne) {
  const fs::path update = dataDir.string() + "-update";
  fs::create_directories(update / "Prefabs/Holes");
  std::ofstream(update / "Prefabs/Holes/Hole_New.json")
      << ReadAll(std::string(SINKHOLE_ASSET_DIR) + "/Prefabs/Holes/Hole_0.json");
  ASSERT_EQ(testing_support::BuildBundles(update, update / "out"), 0);
  fs::create_directories(dataDir / "AssetBundles");
  fs::copy_file(update / "out" / "prefabs.holes.ld", dataDir / "AssetBundles" / "prefabs.holes.ld");
  fs::remove_all(update);

  BootToMenuFromBundles();
  EXPECT_TRUE(mgr().SkinHole) << "the menu's hole";
  StartFromMenu();
  EXPECT_NE(hole(), nullptr) << "the level's hole";
  EXPECT_TRUE(vorn::SResources::Load<engine::Template>("Prefabs/Holes/Hole_New")) << "and the downloaded one";
}

// A shipped bundle damaged in any way leaves the levels that need it
// unplayed: the player is told, the menu stays, nothing is paid or counted.
TEST_F(BundledScreens, ALevelWhoseTrackCannotBeLoadedIsNotPlayedAndTheSaveIsLeftAlone) {
  const fs::path simple = bundles / "prefabs.props.simple.ld";
  const std::string python = "python3 -c \"import sys, json, zipfile; ";
  struct Case {
    const char* name;
    std::string damage;  // a command
  } cases[] = {
      {"flipped bytes", python +
                            "p = sys.argv[1]; b = bytearray(open(p, 'rb').read()); "
                            "b[40:-40:7] = bytes(x ^ 0x5a for x in b[40:-40:7]); open(p, 'wb').write(b)\" '" +
                            simple.string() + "'"},
      {"cut short", "truncate -s 2000 '" + simple.string() + "'"},
      {"a cycle of dependencies",
       python +
           "p = sys.argv[1]; m = json.loads(zipfile.ZipFile(p).read('AssetBundleManifest.json')); "
           "m['bundles']['prefabs.props.blocks.ld'].append('prefabs.props.simple.ld'); "
           "m['bundles']['prefabs.props.simple.ld'].append('prefabs.props.blocks.ld'); "
           "zipfile.ZipFile(p, 'w').writestr('AssetBundleManifest.json', json.dumps(m))\" '" +
           (bundles / "Linux").string() + "'"},
  };
  const fs::path pristine = bundles.string() + "-pristine";
  fs::copy(bundles, pristine, fs::copy_options::recursive);
  std::vector<std::string> told;
  engine::SetNoticeHandler([&told](const engine::Notice& n) { told.push_back(n.Line()); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(bundles);
    fs::copy(pristine, bundles, fs::copy_options::recursive);
    ASSERT_EQ(std::system(c.damage.c_str()), 0);
    sinkhole::UserData saved;
    saved.Coin = 50;
    std::ofstream(SavePath(), std::ios::trunc) << saved.ToJson();
    told.clear();
    BootToMenuFromBundles();
    ASSERT_TRUE(Tap("Btn_Start", Menu()));
    Seconds(2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("This level cannot be played"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Prefabs/Props/Simple/simple1"), std::string::npos) << told[0];
    EXPECT_NE(Menu(), nullptr) << "the menu stays";
    EXPECT_EQ(Hud(), nullptr);
    EXPECT_FALSE(sinkhole::CommonData::GameStart);
    EXPECT_EQ(SaveText(), saved.ToJson());
    world.reset();
    ResetStatics();
  }
  engine::SetNoticeHandler(nullptr);
  fs::remove_all(pristine);
}

TEST(GameFromBundles, AHeadlessLevelWhoseTrackCannotBeLoadedIsNotPlayed) {
  const fs::path dir = fs::temp_directory_path() / ("sinkhole-damaged-level-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_EQ(testing_support::BuildBundles(SINKHOLE_ASSET_DIR, dir / "bundles"), 0);
  fs::resize_file(dir / "bundles" / "prefabs.props.simple.ld", 2000);
  const GameRun run = RunGame("--headless --level 3 --bot --report json --resources bundles --bundle-dir '" +
                              (dir / "bundles").string() + "' --data-dir '" + (dir / "data").string() + "'");
  fs::remove_all(dir);
  EXPECT_EQ(run.lastLine, "level 3: not played, its track could not be loaded\n");
  EXPECT_NE(run.status, 0);
}

}  // namespace
