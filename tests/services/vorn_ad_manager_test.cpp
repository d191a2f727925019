// The promotion manager against a real server on 127.0.0.1: the start-up
// chain, the cache, its faults, and the store links.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/platform.h"
#include "services/promo_fixture.h"
#include "services/promotion/ui_banner_panel.h"

namespace {

namespace fs = std::filesystem;
using sinkhole::AdConfig;
using sinkhole::VornAdManager;
using testing_support::FakePhone;
using testing_support::kTower;
using testing_support::LogLines;
using testing_support::PromoTest;
using testing_support::TestHttpServer;

// The row of the app under test, with both switches at 1.
const char* const kGames = "AppId,Video,Banner\ncom.vornsoft.qbrmz,1,1\n";
const char* const kPour = "com.vornsoft.colorpour";

// A file that cannot be opened reads as empty text.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces an existing file. The temporary stream closes at the end of its statement, so the text
// is on disk when this returns.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// One row of ten fields: package, name, link, two flags and the same code five times.
// ConfigLine(kTower, "Tower") ends in ",TRUE,TRUE,1,1,1,1,1".
std::string ConfigLine(const std::string& pkg, const std::string& name, int code = 1) {
  const std::string c = std::to_string(code);
  return pkg + "," + name + ",https://example.com/" + name + ",TRUE,TRUE," + c + "," + c + "," + c + "," + c +
         "," + c + "\n";
}

// Adds to the shared fixture a small catalogue and the questions that many tests ask of it.
class ManagerTest : public PromoTest {
 public:
  // Two games of the catalogue under the server's own control files.
  void UseTwoGames(const std::string& version = "1.0") {
    // Called first, so that the answers set below replace any it gave for the same paths.
    UseCatalogue();
    server->Set("/version.txt", version);
    server->Set("/Tap/games.txt", kGames);
    server->Set("/Tap/config.txt", "h1\r\nh2\r\n" + ConfigLine(kTower, "Tower") + ConfigLine(kPour, "Pour"));
  }
  // Counts entries, not pictures: an IconDict entry can be null, so tests that need the picture
  // check it as well.
  bool TwoGamesLoaded() { return mgr().IconDict.size() == 2 && mgr().VideoList.size() == 2; }
  // The prefix takes in the games' own files and leaves out control files such as /Tap/games.txt.
  // Two games fetched once give 4: an icon and a video each.
  int MediaHits() {
    int n = 0;
    for (const auto& r : server->Requests()) n += r.path.find("/Tap/com.") == 0;
    return n;
  }
};

TEST_F(ManagerTest, AFirstRunFetchesEveryGameAndLeavesTheSameVersionUnwritten) {
  UseCatalogue();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return CatalogueLoaded(); }));
  EXPECT_EQ(mgr().url, server->url() + "Tap/");
  EXPECT_EQ(mgr().Games.size(), 9u);
  EXPECT_TRUE(mgr().IsBannerOpen);
  EXPECT_TRUE(mgr().IsVideoOpen);
  EXPECT_FALSE(fs::exists(Cache() / "version.txt"));
  for (const std::string& pkg : mgr().Games) {
    ASSERT_NE(mgr().IconDict.at(pkg), nullptr) << pkg;
    // The cached icon has no extension, though the server's file is icon.png.
    EXPECT_EQ(ReadFile(Cache() / pkg / "icon"), ReadFile(CatalogueGame(pkg) / "icon.png")) << pkg;
    EXPECT_EQ(ReadFile(Cache() / pkg / "video.mp4"), ReadFile(CatalogueGame(pkg) / "video.mp4")) << pkg;
    EXPECT_EQ(mgr().LocalDict.Find(pkg)->VideoUrl, (Cache() / pkg / "video.mp4").string());
    EXPECT_EQ(server->Hits("/Tap/" + pkg + "/icon.png"), 1) << pkg;
  }
  // The codes are checked four frames later, so they need not change in the very frame that
  // completes the load.
  Frames(4);
  EXPECT_EQ(mgr().LocalDict.Find(kTower)->IconCode, 1);
  EXPECT_EQ(mgr().LocalDict.Find(kTower)->VideoCode, 1);
}

TEST_F(ManagerTest, TheSavedConfigurationIsTheServersHeaderAndTheCachedGames) {
  UseTwoGames();
  StartManager();
  ASSERT_TRUE(WaitStill([&] { return TwoGamesLoaded(); }));
  // Short of the 3 s at which the configuration is saved; other tests wait 3.5 s to be past that
  // point.
  Seconds(2.5);
  EXPECT_FALSE(fs::exists(Cache() / "config.txt")) << "written before 3 s";
  ASSERT_TRUE(RunUntil([&] { return fs::exists(Cache() / "config.txt"); }));
  // The header keeps the server's line ends, while the game rows end in a plain newline. Of the
  // five codes only the second (icon) and the fourth (video) have moved to 1, as only those files
  // were fetched; the rest stay at -1 although the server sent 1.
  EXPECT_EQ(ReadFile(Cache() / "config.txt"),
            "h1\r\nh2\r\n"
            "com.vornsoft.towerstack,Tower,https://example.com/Tower,False,False,-1,1,-1,1,-1\n"
            "com.vornsoft.colorpour,Pour,https://example.com/Pour,False,False,-1,1,-1,1,-1\n");
}

TEST_F(ManagerTest, ASecondRunTakesTheCacheAndFetchesNoMedia) {
  UseTwoGames();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  // Lets the first run save its config.txt, without which the second could not know what is
  // cached.
  Seconds(3.5);
  const int before = MediaHits();
  EXPECT_EQ(before, 4);
  // Ends the first run; the cache on disk stays for the second.
  world.reset();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  EXPECT_EQ(MediaHits(), before);
  EXPECT_NE(mgr().IconDict.at(kTower), nullptr);
}

TEST_F(ManagerTest, ANewerServerVersionClearsTheWholeCacheAndFetchesAgain) {
  // An older version than the server's 1.1, next to a configuration whose codes equal the
  // server's: without the clearing, nothing would look out of date.
  WriteFile(Cache() / "version.txt", "1.0");
  WriteFile(Cache() / "config.txt", "h1\nh2\n" + ConfigLine(kTower, "Tower") + ConfigLine(kPour, "Pour"));
  WriteFile(Cache() / kTower / "icon", "old icon");
  // A nested folder and a loose file, neither known to the configuration, show that everything
  // goes and not just the listed games.
  WriteFile(Cache() / "old.game" / "deep" / "file", "x");
  WriteFile(Cache() / "stray.txt", "x");
  UseTwoGames("1.1");
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  EXPECT_EQ(ReadFile(Cache() / "version.txt"), "1.1");
  EXPECT_FALSE(fs::exists(Cache() / "old.game"));
  EXPECT_FALSE(fs::exists(Cache() / "stray.txt"));
  EXPECT_EQ(ReadFile(Cache() / kTower / "icon"), ReadFile(CatalogueGame(kTower) / "icon.png"));
  EXPECT_EQ(MediaHits(), 4);
}

TEST_F(ManagerTest, ACachedNameStaysUntilTheCacheIsCleared) {
  // Code 0 differs from the server's 1, so the game is updated, and still its cached name has to
  // survive.
  WriteFile(Cache() / "config.txt", "h1\nh2\n" + ConfigLine(kTower, "Old Tower", 0));
  UseTwoGames();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  EXPECT_EQ(mgr().LocalDict.Find(kTower)->GameName, "Old Tower");
  EXPECT_EQ(mgr().UpDict.Find(kTower)->GameName, "Tower");
  // This game had no cached row, so it takes the server's name.
  EXPECT_EQ(mgr().LocalDict.Find(kPour)->GameName, "Pour");
}

TEST_F(ManagerTest, AnUnreachableServerIsAskedAgainEveryFiveSecondsAndNothingElseHappens) {
  LogLines log;
  VornAdManager::Settings.baseUrl = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/";
  StartManager();
  std::vector<double> failures;
  // A bound in real time, so that a manager that stops retrying fails the test instead of hanging
  // it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (failures.size() < 3 && std::chrono::steady_clock::now() < end) {
    // While a request is out the game's clock stands still, so that the
    // intervals measure the retry and not how long a refusal takes here.
    const int failed = log.Count("渠道文件下载失败，重新下载请求");
    // An attempt logs one line when it starts and another when it fails, so more starts than
    // failures means that a request is out.
    if (log.Count("版本检测...") > failed) {
      world->Frame(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      Frames(1);
    }
    if (log.Count("渠道文件下载失败，重新下载请求") > static_cast<int>(failures.size())) {
      // Game time, not real time: the intervals below are compared with the retry delay on the
      // game's own clock.
      failures.push_back(world->time().time);
    }
  }
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NEAR(failures[1] - failures[0], VornAdManager::kRetrySeconds, 0.05);
  EXPECT_NEAR(failures[2] - failures[1], VornAdManager::kRetrySeconds, 0.05);
  // One request per attempt: retries never pile up.
  EXPECT_LE(log.Count("版本检测..."), 4);
  // The next step of the start-up chain must not begin without a version answer.
  EXPECT_EQ(log.Count("BundleId检测..."), 0);
  Seconds(4);
  EXPECT_TRUE(fs::is_empty(Cache()));
  EXPECT_TRUE(mgr().LocalDict.empty());
}

TEST_F(ManagerTest, AServerThatStallsCountsAsNoAnswer) {
  LogLines log;
  // Shortened to one second to keep the test quick.
  sinkhole::SDownLoadHelper::Limits.stallSeconds = 1;
  server->Set("/version.txt", TestHttpServer::Response{200, std::string(64, '1'), 0, true});
  VornAdManager::Settings.baseUrl = server->url();
  StartManager();
  // The server never ends its answer: without the stall rule nothing would
  // ever be said.
  ASSERT_TRUE(RunUntil([&] { return log.Count("渠道文件下载失败，重新下载请求") == 1; }, 30));
}

TEST_F(ManagerTest, AnAppThatIsNotListedLoadsNoGames) {
  // Two ways not to be listed: another app's id, and the right id in a row that lacks its last
  // field.
  for (const char* games :
       {"AppId,Video,Banner\ncom.other,1,1\n", "AppId,Video,Banner\ncom.vornsoft.qbrmz,1\n"}) {
    // A new log for each round, so the count of 1 below belongs to this round alone.
    LogLines log;
    UseTwoGames();
    // After UseTwoGames, which sets a games.txt of its own.
    server->Set("/Tap/games.txt", games);
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return log.Count("该bundleId未加入广告列表...") == 1; })) << games;
    Seconds(4);
    EXPECT_EQ(server->Hits("/Tap/config.txt"), 0) << games;
    EXPECT_TRUE(mgr().Games.empty());
    // Ends this round's manager before the next round changes the answers.
    world.reset();
  }
}

TEST_F(ManagerTest, AnUnusableConfigurationLoadsNothingAndKeepsTheCache) {
  LogLines log;
  const std::string cached = "h1\nh2\n" + ConfigLine(kTower, "Tower");
  WriteFile(Cache() / "config.txt", cached);
  UseTwoGames();
  // The second row has nine fields instead of ten. One such row spoils the whole file: the sound
  // Tower row is not taken either.
  server->Set("/Tap/config.txt",
              "h1\nh2\n" + ConfigLine(kTower, "Tower") + "com.vornsoft.colorpour,Pour,u,TRUE,TRUE,1,1,1,1\n");
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return log.Count("config.txt cannot be used") == 1; }));
  Seconds(4);
  EXPECT_EQ(MediaHits(), 0);
  EXPECT_TRUE(mgr().UpDict.empty());
  EXPECT_TRUE(mgr().LocalDict.empty());
  // Four seconds is past the time of the usual save, so the cached file was really left alone.
  EXPECT_EQ(ReadFile(Cache() / "config.txt"), cached);
}

TEST_F(ManagerTest, PackageIdsAndLinksNeverLeadOutOfTheCache) {
  const fs::path outside = dataDir / "outside";
  WriteFile(outside / "keep", "mine");
  UseTwoGames();
  server->Set("/Tap/config.txt", "h1\nh2\n" + ConfigLine("../outside", "Up") + ConfigLine("..", "Dots") +
                                     ConfigLine(kTower, "Tower") + ConfigLine(kPour, "Pour"));
  // A link in the place of a game's folder, and one in the place of a cached file.
  fs::create_directories(Cache());
  // Writing through this link would put the game's files into `outside`.
  fs::create_directory_symlink(outside, Cache() / kTower);
  WriteFile(Cache() / kPour / "placeholder", "");
  fs::create_symlink(outside / "keep", Cache() / kPour / "icon");
  // Its icon counts as cached; its video does not.
  WriteFile(Cache() / "config.txt", "h1\nh2\ncom.vornsoft.colorpour,Pour,u,TRUE,TRUE,1,1,1,0,1\n");
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  // Four rows were sent; the two with dots for a path are left out.
  EXPECT_EQ(mgr().UpDict.size(), 2u);
  EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "keep");
  // Nothing was added beside "keep", so no download went through the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFile(outside / "keep"), "mine");
  // symlink_status doesn't follow links, so this holds only if a real folder has taken the link's
  // place.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(Cache() / kTower)));
  EXPECT_FALSE(fs::is_symlink(Cache() / kPour / "icon"));
  // The linked icon was not read: it was fetched and written in its place.
  EXPECT_EQ(server->Hits("/Tap/com.vornsoft.colorpour/icon.png"), 1);
  EXPECT_EQ(ReadFile(Cache() / kPour / "icon"), ReadFile(CatalogueGame(kPour) / "icon.png"));
}

// The cache's own files keep their names: a game listed under one of them
// is left out, so nothing turns them into folders and a second run finds
// everything where it left it.
TEST_F(ManagerTest, TheCachesOwnFileNamesAreNoPackageIds) {
  LogLines log;
  UseTwoGames("1.1");
  std::string config = "h1\nh2\n";
  // Besides the two exact names: one that differs only in case, one with a leading dot and one
  // with a leading dash.
  for (const char* pkg : {"config.txt", "version.txt", "Config.TXT", ".hidden", "-x"})
    config += ConfigLine(pkg, "Own");
  server->Set("/Tap/config.txt", config + ConfigLine(kTower, "Tower") + ConfigLine(kPour, "Pour"));
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  EXPECT_EQ(mgr().UpDict.size(), 2u);
  // Waits for the save, and would time out if a folder had taken the name.
  ASSERT_TRUE(RunUntil([&] { return fs::is_regular_file(Cache() / "config.txt"); }));
  EXPECT_EQ(ReadFile(Cache() / "version.txt"), "1.1");
  const int fetched = MediaHits();
  world.reset();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  Seconds(3.5);
  EXPECT_EQ(MediaHits(), fetched) << "the second run fetched again";
  // The log covers both runs: the first clears the cache for version 1.1, and the second finds
  // that version already written.
  EXPECT_EQ(log.Count("清理缓存..."), 1);
  EXPECT_EQ(log.Count("cannot write"), 0);
  // The only folders in the cache may be those of the two real games.
  for (const auto& e : fs::directory_iterator(Cache())) {
    if (!e.is_directory()) continue;
    EXPECT_TRUE(e.path().filename() == kTower || e.path().filename() == kPour) << e.path();
  }
}

// A cache that cannot take its config.txt is said once, not every second.
TEST_F(ManagerTest, ACacheThatCannotBeWrittenIsSaidOnce) {
  LogLines log;
  // A folder with something in it stands where the file must go, so neither opening the file for
  // writing nor renaming another over it can work.
  fs::create_directories(Cache() / "config.txt" / "in the way");
  UseTwoGames();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  // Well past the first save at 3 s, which leaves time for several more tries that must stay
  // silent.
  Seconds(8);
  EXPECT_EQ(log.Count("cannot write the cache's config.txt"), 1);
}

// A catalogue of a hundred thousand games (3.7 MB, under the size limit)
// brings the first 64 and no more: 64 folders, and their downloads go out a
// few at a time while the frames go on.
TEST_F(ManagerTest, AHugeCatalogueIsCutToItsFirstGamesFetchedAFewAtATime) {
  LogLines log;
  UseTwoGames();
  std::string config = "h1\nh2\n";
  for (int i = 0; i < 100000; ++i) config += "com.many.g" + std::to_string(i) + ",G,u,TRUE,TRUE,1,1,1,1,1\n";
  // Makes sure that it is the cut to 64 games that is tested, and not the refusal of a file that
  // is too large.
  ASSERT_LT(config.size(), VornAdManager::Settings.fileLimits.maxBytes);
  server->Set("/Tap/config.txt", config);
  for (int i = 0; i < 64; ++i) {
    const std::string game = "/Tap/com.many.g" + std::to_string(i);
    // Each transfer hangs after its head and so keeps its place, which lets the test count how
    // many run at once.
    server->Set(game + "/icon.png", TestHttpServer::Response{200, "x", 0, true});
    server->Set(game + "/video.mp4", TestHttpServer::Response{200, "x", 0, true});
  }
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return MediaHits() >= 6; }));
  EXPECT_EQ(mgr().UpDict.size(), sinkhole::kMaxGames);
  EXPECT_EQ(mgr().Games.size(), sinkhole::kMaxGames);
  EXPECT_EQ(log.Count("config.txt lists more than 64 games: the first 64 are taken"), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(Cache()), fs::directory_iterator()), 64);
  // Numbering starts at 0, so g63 is the 64th game and g64 the first one left out.
  EXPECT_TRUE(fs::is_directory(Cache() / "com.many.g63"));
  EXPECT_FALSE(fs::exists(Cache() / "com.many.g64"));
  // Every transfer hangs, so the ones under way are all the server has seen;
  // without the bound, every download would have started with the first six.
  Frames(30);
  EXPECT_EQ(MediaHits(), 6);
}

// An icon or a screenshot of 4096 x 4096 pixels is kept at about the size
// it is shown at, fetched or read back from the cache: 64 MiB apiece would
// take the menu past a gigabyte.
TEST_F(ManagerTest, PicturesAreKeptAtTheSizeTheyAreShownAt) {
  engine::Bitmap big(4096, 4096);
  // Every fourth byte is the alpha value, set to opaque; the rest make an even grey that packs
  // into a small PNG.
  for (size_t i = 0; i < big.rgba.size(); ++i) big.rgba[i] = i % 4 == 3 ? 255 : 90;
  const auto png = engine::EncodePng(big);
  UseTwoGames();
  server->Set("/Tap/com.vornsoft.towerstack/icon.png", std::string(png->begin(), png->end()));
  // A PNG under the screenshot's name: the game tells pictures by their bytes.
  server->Set("/Tap/com.vornsoft.towerstack/1.jpg", std::string(png->begin(), png->end()));
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  bool shot = false;
  // Loading a game brings its icon and video only, so the test starts the screenshot's download
  // itself.
  mgr().StartRoutine(mgr().DownLoadSaveBytes(mgr().url, kTower, "1", ".jpg",
                                             [&](const std::string&, const std::string&) { shot = true; }));
  ASSERT_TRUE(RunUntil([&] { return shot; }));
  // The longer side must match exactly, and a missing picture fails.
  const auto fits = [](const VornAdManager::Picture& p, int side) {
    return p && std::max(p->width, p->height) == side;
  };
  EXPECT_TRUE(fits(mgr().IconDict.at(kTower), VornAdManager::kIconSide));
  // The file name "1" becomes the key 1 among the game's screenshots.
  EXPECT_TRUE(fits(mgr().DesImgDict.at(kTower).at(1), VornAdManager::kScreenshotSide));
  // Past the save, so the next run takes the icon from the cache and has to shrink it again.
  Seconds(3.5);
  world.reset();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  EXPECT_TRUE(fits(mgr().IconDict.at(kTower), VornAdManager::kIconSide)) << "read back from the cache";
}

TEST_F(ManagerTest, ADownloadPastItsBoundIsAFailureAndWritesNothing) {
  LogLines log;
  // Large enough for the control files (the configuration of two games is under 200 bytes) but too
  // small for the icons and videos.
  VornAdManager::Settings.fileLimits.maxBytes = 512;
  VornAdManager::Settings.videoLimits.maxBytes = 512;
  UseTwoGames();
  StartManager();
  // Two games with an icon and a video each make four failures.
  ASSERT_TRUE(RunUntil([&] { return log.Count("DownLoad Is Error: ") == 4; }));
  Frames(4);
  EXPECT_FALSE(fs::exists(Cache() / kTower / "icon"));
  EXPECT_FALSE(fs::exists(Cache() / kTower / "video.mp4"));
  EXPECT_TRUE(mgr().IconDict.empty());
  EXPECT_TRUE(mgr().VideoList.empty());
  // The revision moves on all the same; the next run's cache read fetches it again.
  EXPECT_EQ(mgr().LocalDict.Find(kTower)->IconCode, 1);
}

TEST_F(ManagerTest, ACachedPictureOrVideoThatDoesNotDecodeIsFetchedAgain) {
  UseTwoGames();
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded(); }));
  Seconds(3.5);
  world.reset();
  // The bytes begin with the PNG signature, so looking at the start of the file is not enough to
  // find it broken.
  WriteFile(Cache() / kTower / "icon", "\x89PNG\r\n\x1a\n broken");
  WriteFile(Cache() / kPour / "video.mp4", "not a video");
  const int before = MediaHits();
  StartManager();
  // The entry may exist with a null picture, so the icon itself is checked too.
  ASSERT_TRUE(RunUntil([&] { return TwoGamesLoaded() && mgr().IconDict.at(kTower) != nullptr; }));
  // Exactly the two damaged files are fetched; the intact icon and video still come from the
  // cache.
  EXPECT_EQ(MediaHits(), before + 2);
  EXPECT_EQ(server->Hits("/Tap/com.vornsoft.towerstack/icon.png"), 2);
  EXPECT_EQ(server->Hits("/Tap/com.vornsoft.colorpour/video.mp4"), 2);
  EXPECT_EQ(ReadFile(Cache() / kPour / "video.mp4"), ReadFile(CatalogueGame(kPour) / "video.mp4"));
}

TEST_F(ManagerTest, WithNoServerSetNothingIsAskedOrWritten) {
  LogLines log;
  StartManager();
  // Longer than the five-second retry, so a repeated attempt would show in the log.
  Seconds(6);
  EXPECT_EQ(log.Count("no promotion server is set"), 1);
  EXPECT_EQ(log.Count("版本检测"), 0);
  // Without a server not even the cache folder is made.
  EXPECT_FALSE(fs::exists(Cache()));
  mgr().ShowBanner();
  EXPECT_EQ(vorn::PanelRoot::PopPanel()->GetChildPanel("UiBannerPanel"), nullptr);
}

TEST_F(ManagerTest, TheBannerNeedsMoreThanFourIcons) {
  StartManager();
  // Set by hand, as there is no server here to switch the banner on.
  mgr().IsBannerOpen = true;
  auto banner = [] { return vorn::PanelRoot::PopPanel()->GetChildPanel("UiBannerPanel"); };
  // Null pictures will do, because the number of entries is what counts.
  for (int i = 0; i < 4; ++i) mgr().IconDict["g" + std::to_string(i)] = nullptr;
  mgr().ShowBanner();
  EXPECT_EQ(banner(), nullptr);
  // The fifth entry is the first to pass the limit of more than four.
  mgr().IconDict["g4"] = nullptr;
  mgr().ShowBanner();
  ASSERT_NE(banner(), nullptr);
  mgr().IconDict.erase("g4");
  mgr().CloseBanner();
  EXPECT_NE(banner(), nullptr) << "four icons: CloseBanner does nothing";
  mgr().IconDict["g4"] = nullptr;
  mgr().CloseBanner();
  EXPECT_EQ(banner(), nullptr);
  // Switched off for this app by the server: nothing either way.
  mgr().IsBannerOpen = false;
  mgr().ShowBanner();
  EXPECT_EQ(banner(), nullptr);
}

TEST_F(ManagerTest, MoreGamesThanTheStripHoldsScrollNoFurtherThanItsItems) {
  StartManager();
  mgr().IsBannerOpen = true;
  // The strip goes by both the icons and the list of games, so both are filled.
  for (int i = 0; i < 40; ++i) {
    mgr().IconDict["g" + std::to_string(i)] = nullptr;
    mgr().Games.push_back("g" + std::to_string(i));
  }
  mgr().ShowBanner();
  auto* banner = vorn::PanelRoot::PopPanel()->GetChildPanel<sinkhole::UiBannerPanel>();
  ASSERT_NE(banner, nullptr);
  const int items = banner->TrItems->childCount();
  EXPECT_LT(items, 40);
  EXPECT_EQ(banner->ItemCount, items);
  // The last item is in use, so the strip is full to its end and stops there.
  EXPECT_TRUE(banner->TrItems->child(items - 1)->activeSelf());
}

TEST_F(ManagerTest, OnThePhoneAStoreLinkIsTheIntentSequence) {
  auto phone = std::make_shared<FakePhone>();
  engine::AndroidBridge::Install(phone);
  engine::Platform::SetForTesting(engine::PlatformKind::Android);
  StartManager();
  // Drops whatever start-up asked of the phone, so c[0] is the first call made for the link.
  phone->calls.clear();
  mgr().OnRateToApp();
  const auto& c = phone->calls;
  ASSERT_EQ(c.size(), 7u);
  // The fake phone numbers the objects it hands out: the new Intent is 100 and the parsed Uri 101,
  // which is how the later calls are matched to them.
  EXPECT_EQ(c[0].target + " " + c[0].method, "android.content.Intent new");
  EXPECT_TRUE(c[0].args.empty());
  EXPECT_EQ(c[1].target + " " + c[1].method, "android.content.Intent get ACTION_VIEW");
  EXPECT_EQ(c[2].target + " " + c[2].method, "#100 setAction");
  EXPECT_EQ(std::get<std::string>(c[2].args.at(0)), "android.intent.action.VIEW");
  EXPECT_EQ(c[3].target + " " + c[3].method, "android.net.Uri parse");
  EXPECT_EQ(std::get<std::string>(c[3].args.at(0)), "market://details?id=com.vornsoft.qbrmz");
  EXPECT_EQ(c[4].target + " " + c[4].method, "#100 setData");
  EXPECT_EQ(std::get<engine::AndroidObject>(c[4].args.at(0)).id, 101);
  EXPECT_EQ(c[5].target + " " + c[5].method, "#100 setPackage");
  EXPECT_EQ(std::get<std::string>(c[5].args.at(0)), "com.android.vending");
  EXPECT_EQ(c[6].target + " " + c[6].method, "#" + std::to_string(FakePhone::kActivity) + " startActivity");
  EXPECT_EQ(std::get<engine::AndroidObject>(c[6].args.at(0)).id, 100);
  // The desktop's way of opening links must stay unused on the phone.
  EXPECT_TRUE(opener->opened.empty());
}

TEST_F(ManagerTest, OnTheDesktopAStoreLinkOpensTheGamesWebPage) {
  StartManager();
  AdConfig game;
  game.Pkg = kTower;
  game.Url = "https://example.com/tower";
  mgr().LocalDict.Add(game);
  AdConfig odd;
  odd.Pkg = "com.odd";
  // Not a web address, so the store page for the package id is opened in its place.
  odd.Url = "file:///etc/passwd";
  mgr().LocalDict.Add(odd);
  mgr().RateToOther(kTower, VornAdManager::kStorePackage);
  mgr().RateToOther("com.odd", VornAdManager::kStorePackage);
  // The app itself is not in LocalDict, so it too gets the store page, built from its own package
  // id.
  mgr().OnRateToApp();
  mgr().RateToOther("not a package id", VornAdManager::kStorePackage);
  // Four calls but three pages: the text that is no package id opens nothing.
  EXPECT_EQ(opener->opened, (std::vector<std::string>{
                                "https://example.com/tower",
                                "https://play.google.com/store/apps/details?id=com.odd",
                                "https://play.google.com/store/apps/details?id=com.vornsoft.qbrmz",
                            }));
}

}  // namespace
