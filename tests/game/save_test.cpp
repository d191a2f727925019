#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/notice.h"
#include "framework/core/log.h"
#include "game/flow/game_start.h"
#include "game_fixture.h"
#include "support/another_user.h"

namespace {

namespace fs = std::filesystem;
using sinkhole::CommonData;
using sinkhole::LocalDataMgr;
using sinkhole::UserData;
using testing_support::GameTest;

const char* kDefaultRecord =
    R"({"RoleName":"Player","CurSkinId":101,"SkinList":[101,102,103,104,105,106],"Coin":0,"IsShake":true,)"
    R"("IsSound":true,"MaxScore":0,"Level":1,"PlayCount":0})";

class Save : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    now = std::chrono::steady_clock::now();
    LocalDataMgr::SetClockForTesting([this] { return now; });
    sink = engine::AddLogSink([this](engine::LogSeverity s, std::string_view line) {
      if (s == engine::LogSeverity::Warning) warnings.emplace_back(line);
    });
    engine::SetNoticeHandler([this](const engine::Notice& n) { told.push_back(n.Line()); });
  }
  void TearDown() override {
    engine::SetNoticeHandler(nullptr);
    engine::RemoveLogSink(sink);
    GameTest::TearDown();
  }
  // The game quits and starts again on the same folder.
  void Restart() {
    world.reset();
    ResetStatics();
    LocalDataMgr::SetClockForTesting([this] { return now; });
    Boot();
  }
  void Advance(double seconds) {
    now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
  }
  void Tick() {
    Advance(1.1);
    Frames(1);
  }
  std::string File() { return engine::ReadText(SavePath()).value_or("<missing>"); }
  std::string Copy(int n) {
    return engine::ReadText(SavePath() + ".bad." + std::to_string(n)).value_or("<missing>");
  }
  void WriteSave(const std::string& text) { ASSERT_TRUE(engine::WriteText(SavePath(), text)); }
  // Warnings on the engine log that contain `part`.
  int Warned(std::string_view part) const {
    return static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [part](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

  std::chrono::steady_clock::time_point now;
  int sink = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> told;  // what the player was shown
};

TEST_F(Save, FirstStartCreatesAnEmptyFileThenTheDefaultRecord) {
  Boot();
  EXPECT_EQ(File(), "");
  EXPECT_EQ(CommonData::UserData, UserData{});
  Advance(0.5);
  Frames(1);
  EXPECT_EQ(File(), "");
  Advance(0.6);
  Frames(1);
  EXPECT_EQ(File(), kDefaultRecord);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(told.empty());
}

// Each field stands on its own and is read as the value nearest what it
// holds; the rest of the record is kept. A save not written as the game
// writes it is kept aside before the first write; the player is told in the
// window only when a field could not be read at all.
TEST_F(Save, EachFieldIsReadAsNearAsItCanBeAndTheOriginalKept) {
  const std::vector<int> owned{101, 102, 103, 104, 105, 106};
  struct Case {
    std::string text;
    int level, coin, skin;
    std::vector<int> skins;
    bool repaired, told;
  } cases[] = {
      {R"({"Coin":250})", 1, 250, 101, owned, false, false},
      {R"({"Level":40.0,"Coin":250.0,"SkinList":[101,2e1],"CurSkinId":20})",
       40,
       250,
       20,
       {101, 20},
       false,
       false},
      {R"({"Level":"40","Coin":"250","SkinList":[101,"20"],"CurSkinId":"20"})",
       40,
       250,
       20,
       {101, 20},
       true,
       false},
      {R"({"Level":40.5,"Coin":2000.4})", 41, 2000, 101, owned, true, false},
      {R"({"Level":"2000","Coin":2000.5})", UserData::kMaxLevel, 2001, 101, owned, true, false},
      {R"({"Level":2000.5,"Coin":1e400})", UserData::kMaxLevel, UserData::kMaxCoin, 101, owned, true, false},
      {R"({"Level":40,"Coin":-1e400})", 40, 0, 101, owned, true, false},
      {"{\"Level\":40,\"RoleName\":\"Pl\xffyer\"}", 40, 0, 101, owned, true, false},
      {R"({"Level":40,"RoleName":"\ud800 and \udc00"})", 40, 0, 101, owned, true, false},
      {R"({"Level":40,"Coin":10,"Level":3})", 40, 10, 101, owned, true, false},  // the progress that was made
      {R"({"Coin":"lots","Coin":50,"IsSound":[],"IsSound":false})", 1, 50, 101, owned, true, false},
      {R"({"SkinList":[101,20],"CurSkinId":22,"SkinList":[101,22]})", 1, 0, 22, {101, 20, 22}, true, false},
      {R"({"Level":40.5,"Coin":"lots","SkinList":[101,20,"x",3.5,22],"CurSkinId":22})",
       41,
       0,
       22,
       {101, 20, 22},
       true,
       true},
      {R"({"SkinList":[101,102,"x",20],"CurSkinId":20,"Coin":9})", 1, 9, 20, {101, 102, 20}, true, true},
      {R"({"Level":[40],"Coin":9})", 1, 9, 101, owned, true, true},
      {R"({"CurSkinId":30,"SkinList":[101,102]})", 1, 0, 101, {101, 102}, true, false},  // worn, not owned
      {R"({"CurSkinId":999,"SkinList":[999,102]})", 1, 0, 101, {101, 999, 102}, true, false},  // no such skin
      {R"({"Level":2147483647,"Coin":2147483647})", UserData::kMaxLevel, UserData::kMaxCoin, 101, owned, true,
       false},
      {R"({"Level":-4,"Coin":-250})", 1, 0, 101, owned, true, false},
      {R"({"Level":1e300,"Coin":18446744073709551615})", UserData::kMaxLevel, UserData::kMaxCoin, 101, owned,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteSave(c.text);
    Restart();
    const UserData& d = CommonData::UserData;
    EXPECT_EQ(d.Level, c.level);
    EXPECT_EQ(d.Coin, c.coin);
    EXPECT_EQ(d.CurSkinId, c.skin);
    EXPECT_EQ(d.SkinList, c.skins);
    EXPECT_EQ(Copy(1), c.text);
    EXPECT_EQ(Warned("could not be used as they stood"), c.repaired ? 1 : 0);
    EXPECT_EQ(Warned("is kept as " + SavePath() + ".bad.1"), 1);
    ASSERT_EQ(told.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_NE(told[0].find("The save as it was is kept as " + SavePath() + ".bad.1"), std::string::npos);
    }
    Tick();
    EXPECT_EQ(UserData::FromJson(File()), d);
    fs::remove(SavePath() + ".bad.1");
    warnings.clear();
    told.clear();
  }
  // A save as the game writes it is no fault at all.
  WriteSave(kDefaultRecord);
  Restart();
  EXPECT_EQ(Copy(1), "<missing>");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Save, UnreadableCharactersAreReplacedAndTheRestOfTheNameKept) {
  WriteSave("{\"RoleName\":\"Pl\xffyer \\ud800\\u00e9\",\"Level\":40}");
  Boot();
  EXPECT_EQ(CommonData::UserData.RoleName, "Pl\xEF\xBF\xBDyer \xEF\xBF\xBD\xC3\xA9");
  EXPECT_EQ(CommonData::UserData.Level, 40);
  EXPECT_EQ(Warned("RoleName held characters that cannot be read"), 1);
}

TEST_F(Save, TheSettingsAndCountsAreRepairedToo) {
  WriteSave(R"({"IsSound":"loud","IsShake":0,"PlayCount":2147483647,"RoleName":7})");
  Boot();
  const UserData& d = CommonData::UserData;
  EXPECT_TRUE(d.IsSound);                           // nothing to read: the default
  EXPECT_FALSE(d.IsShake);                          // 0 is nearest to false
  EXPECT_EQ(d.PlayCount, UserData::kMaxPlayCount);  // room for a session's results
  EXPECT_EQ(d.RoleName, "7");
  EXPECT_NE(Copy(1), "<missing>");
  EXPECT_TRUE(told.empty());  // settings are no progress
}

// Whatever makes a save unusable, it is never overwritten: it is kept under
// a name of its own, and the player is told once.
TEST_F(Save, AnUnusableSaveIsKeptAsideUnderItsOwnName) {
  const std::string tooLarge = "{\"RoleName\":\"" + std::string(LocalDataMgr::kMaxSaveBytes, 'x') + "\"}";
  const std::string saves[] = {"{broken", "[1, 2]", tooLarge, "\"text\""};
  int n = 0;
  for (const std::string& text : saves) {
    WriteSave(text);
    Restart();
    ++n;
    EXPECT_EQ(CommonData::UserData, UserData{});
    EXPECT_FALSE(engine::FileExists(SavePath()));
    EXPECT_EQ(told.size(), static_cast<size_t>(n));
    EXPECT_NE(told.back().find(SavePath() + ".bad." + std::to_string(n)), std::string::npos) << told.back();
    Tick();
    EXPECT_EQ(File(), kDefaultRecord);
  }
  // Every copy is still there, each with its own text.
  for (int i = 0; i < n; ++i) EXPECT_EQ(Copy(i + 1), saves[i]) << i + 1;
}

TEST_F(Save, OnlyTheNewestFewCopiesAreKept) {
  for (int i = 1; i <= LocalDataMgr::kKeptCopies + 2; ++i) {
    WriteSave("{bad " + std::to_string(i));
    Restart();
  }
  EXPECT_EQ(Copy(1), "<missing>");
  EXPECT_EQ(Copy(2), "<missing>");
  for (int i = 3; i <= LocalDataMgr::kKeptCopies + 2; ++i) EXPECT_EQ(Copy(i), "{bad " + std::to_string(i));
}

// A folder that cannot take the save: the game plays on, the player is told
// once why progress is not kept, and nothing there is overwritten.
TEST_F(Save, AFolderThatCannotTakeTheSaveIsReportedOnceAndLeftAlone) {
  const fs::path base = dataDir;
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
    std::function<bool()> untouched;
  } cases[] = {
      {"the folder is a file",
       [&] {
         std::ofstream(base / "file") << "mine";
         engine::DataFolder::Set((base / "file").string());
       },
       "is not a folder", [&] { return engine::ReadText((base / "file").string()) == "mine"; }},
      {"inside a file",
       [&] {
         std::ofstream(base / "file") << "mine";
         engine::DataFolder::Set((base / "file" / "sinkhole").string());
       },
       "cannot be created (Not a directory)",
       [&] { return engine::ReadText((base / "file").string()) == "mine"; }},
      {"a name too long",
       [&] { engine::DataFolder::Set((base / std::string(300, 'n') / "sinkhole").string()); },
       "cannot be created (File name too long)", [] { return true; }},
      {"a loop of links",
       [&] {
         fs::create_symlink(base / "loop", base / "loop");
         engine::DataFolder::Set((base / "loop" / "sinkhole").string());
       },
       "cannot be created (Too many levels of symbolic links)",
       [&] { return fs::is_symlink(base / "loop"); }},
      {"the save is a folder",
       [&] {
         fs::create_directories(base / "d" / LocalDataMgr::kFileName / "keep");
         engine::DataFolder::Set((base / "d").string());
       },
       "it is a folder", [&] { return fs::is_directory(base / "d" / LocalDataMgr::kFileName / "keep"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(base / "file");
    fs::remove_all(base / "d");
    fs::remove(base / "loop");
    c.make();
    Restart();
    for (int i = 0; i < 3; ++i) Tick();  // the game plays on
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Your progress cannot be saved"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.says), std::string::npos) << told[0];
    EXPECT_EQ(Warned("Your progress cannot be saved"),
              1);  // on standard error, whatever the log switches say
    EXPECT_FALSE(vorn::Log::IsOpen);
    EXPECT_TRUE(c.untouched());
    told.clear();
    warnings.clear();
  }
}

// Files of this process may grow no larger than a few bytes while it
// lives, as on a disk that is full.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    const rlimit full{16, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
};

// A write that fails at the tick is told, tried again every second, and its
// recovery noted; when it fails again later, the player is told again.
TEST_F(Save, AFailingWriteIsToldEachTimeSavingStops) {
  UserData five;
  five.Coin = 5;
  WriteSave(five.ToJson());
  Boot();
  for (int coins = 6; coins <= 7; ++coins) {
    SCOPED_TRACE(coins);
    {
      const FullDisk full;
      CommonData::UserData.Coin = coins;
      for (int i = 0; i < 3; ++i) Tick();
    }
    ASSERT_EQ(told.size(), static_cast<size_t>(coins - 5));
    EXPECT_NE(told.back().find("Writing " + SavePath() + " failed (File too large)"), std::string::npos)
        << told.back();
    EXPECT_EQ(UserData::FromJson(File())->Coin, coins - 1);
    Tick();
    EXPECT_EQ(UserData::FromJson(File())->Coin, coins);
    EXPECT_EQ(Warned("progress is saved again"), coins - 5);
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dataDir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{LocalDataMgr::kFileName});  // no temporary file left behind
}

// A link planted where a write might put its temporary file is not written
// through; a link at the save's own name is replaced, not its target.
TEST_F(Save, ASaveIsNeverWrittenThroughALink) {
  const std::string victim = (dataDir / "victim").string();
  ASSERT_TRUE(engine::WriteText(victim, "mine"));
  fs::create_symlink(victim, SavePath() + ".tmp");
  Boot();
  CommonData::UserData.Coin = 5;
  Tick();
  fs::remove(SavePath());
  fs::create_symlink(victim, SavePath());
  Tick();
  EXPECT_EQ(engine::ReadText(victim), "mine");
  EXPECT_FALSE(fs::is_symlink(SavePath()));
  EXPECT_EQ(UserData::FromJson(File())->Coin, 5);
}

// A copy kept aside is never overwritten, whatever numbers the copies
// there have reached: the save is then left as it is, and not saved over.
TEST_F(Save, AKeptCopyIsNeverOverwritten) {
  const std::string last = SavePath() + ".bad.18446744073709551615";
  ASSERT_TRUE(engine::WriteText(last, "the last copy"));
  ASSERT_TRUE(engine::WriteText(SavePath() + ".bad.0", "copy 0"));
  WriteSave("{broken");
  Boot();
  for (int i = 0; i < 2; ++i) Tick();
  EXPECT_EQ(engine::ReadText(last), "the last copy");
  EXPECT_EQ(Copy(0), "copy 0");
  EXPECT_EQ(File(), "{broken");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Your progress cannot be saved"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("no copy number is left"), std::string::npos) << told[0];
}

// A save the game may not read: kept aside where the folder allows it; where
// it does not, left as it is and not saved over.
TEST_F(Save, ASaveThatCannotBeOpenedIsNeverOverwritten) {
  struct Case {
    mode_t folderMode;
    bool keptAside;
  } cases[] = {{0777, true}, {0555, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keptAside ? "a writable folder" : "a read-only folder");
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    WriteSave(R"({"Coin":1500,"Level":12})");
    chmod(SavePath().c_str(), 0);
    chmod(dataDir.c_str(), c.folderMode);
    const std::string failure = testing_support::AsAnotherUser([&]() -> std::string {
      world = std::make_unique<engine::World>();
      sinkhole::BootGame(*world);
      for (int i = 0; i < 10; ++i) Frames(1);
      for (int i = 0; i < 3; ++i) Tick();
      if (world->sceneName() != "map") return "the game did not start";
      if (CommonData::UserData != UserData{}) return "the record is not a new one";
      if (told.size() != 1) return "told " + std::to_string(told.size()) + " times";
      const bool aside = told[0].find("It is kept as " + SavePath() + ".bad.1") != std::string::npos;
      const bool refused = told[0].find("Your progress cannot be saved") != std::string::npos &&
                           told[0].find("Permission denied") != std::string::npos;
      if (c.keptAside ? !aside : !refused) return "told: " + told[0];
      world.reset();
      return {};
    });
    EXPECT_EQ(failure, "");
    chmod(dataDir.c_str(), 0755);
    const std::string kept = c.keptAside ? SavePath() + ".bad.1" : SavePath();
    EXPECT_EQ(engine::ReadText(kept), R"({"Coin":1500,"Level":12})");
  }
}

TEST_F(Save, ChangesWithinASecondAreStoredTogetherAndInOrder) {
  WriteSave(R"({"Coin":10,"SkinList":[101,102,103,104,105,106]})");
  Boot();
  Advance(1.1);
  Frames(1);
  CommonData::UserData.Coin += 50;
  CommonData::UserData.SkinList.push_back(20);
  Advance(0.3);
  Frames(1);
  EXPECT_EQ(UserData::FromJson(File())->Coin, 10);  // not yet
  CommonData::UserData.SkinList.push_back(3);
  Advance(0.8);
  Frames(1);
  auto saved = UserData::FromJson(File());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Coin, 60);
  EXPECT_EQ(saved->SkinList, (std::vector<int>{101, 102, 103, 104, 105, 106, 20, 3}));
}

TEST_F(Save, FlushWritesAtOnceAndReadOnlyRunsLeaveTheFileAlone) {
  WriteSave(kDefaultRecord);
  Boot();
  CommonData::UserData.Coin = 77;
  sinkhole::ShutdownGame();
  EXPECT_EQ(UserData::FromJson(File())->Coin, 77);
  world.reset();
  ResetStatics();
  LocalDataMgr::ReadOnly = true;
  Boot();
  CommonData::UserData.Coin = 1;
  sinkhole::ShutdownGame();
  EXPECT_EQ(UserData::FromJson(File())->Coin, 77);
  // Nor is a bad save touched by a read-only run.
  WriteSave("{broken");
  world.reset();
  Boot();
  EXPECT_EQ(File(), "{broken");
  EXPECT_EQ(Copy(1), "<missing>");
}

// With --log the log file holds the whole run, start-up included.
TEST_F(Save, TheLogAskedForHoldsTheStartUp) {
  sinkhole::GameStart::KeepLog = true;
  ASSERT_TRUE(vorn::Log::Open());
  Boot();
  Tick();
  vorn::Log::Close();
  sinkhole::GameStart::KeepLog = false;
  const std::string log = engine::ReadText(engine::DataFolder::File(vorn::Log::kFileName)).value_or("");
  EXPECT_NE(log.find("[Info] LocalDataMgr: "), std::string::npos) << log.substr(0, 400);
  EXPECT_NE(log.find("SceneMgr"), std::string::npos) << log.substr(0, 400);
}

// A process saving in a tight loop is killed at random moments; whatever the
// moment, the save file afterwards is a whole record.
TEST(SaveAtomicity, KilledMidWriteLeavesAWholeRecord) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("sinkhole-kill-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/LocalDataMgr.json";
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    int written[2];
    ASSERT_EQ(pipe(written), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(written[0]);
      UserData d;
      for (int i = 0;; ++i) {
        d.Coin = i;
        d.RoleName = std::string(static_cast<size_t>(i % 4000), 'x');  // records of many lengths
        engine::WriteTextAtomic(path, d.ToJson());
        if (write(written[1], "w", 1) != 1) _exit(1);  // one more write done
      }
    }
    close(written[1]);
    // Killed while it writes on, some writes in: wherever the kill lands.
    const int writes = std::uniform_int_distribution<int>(1, 20)(rng);
    char done = 0;
    for (int i = 0; i < writes; ++i) ASSERT_EQ(read(written[0], &done, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(written[0]);
    const auto text = engine::ReadText(path);
    ASSERT_TRUE(text) << "round " << round;
    ASSERT_TRUE(UserData::FromJson(*text).has_value()) << "round " << round << ": " << text->substr(0, 80);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
