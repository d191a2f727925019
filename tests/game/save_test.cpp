#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/platform/data_folder.h"
#include "game/flow/game_start.h"
#include "game_fixture.h"

namespace {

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
  }
  void Advance(double seconds) { now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)); }
  std::string File() { return engine::ReadText(SavePath()).value_or("<missing>"); }
  void WriteSave(const std::string& text) { ASSERT_TRUE(engine::WriteText(SavePath(), text)); }

  std::chrono::steady_clock::time_point now;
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
}

TEST_F(Save, RecordsLoadWithDefaultsForWhatIsMissingOrWrong) {
  struct Case {
    const char* text;
    int coin, level, skin;
    bool sound;
  } cases[] = {
      {R"({"Coin":250})", 250, 1, 101, true},
      {R"({"Coin":"lots","Level":3,"IsSound":0})", 0, 3, 101, true},  // wrong types keep their defaults
      {R"({"Level":-4,"CurSkinId":999,"IsSound":false})", 0, 1, 101, false},  // not playable: corrected
      {R"({"SkinList":[101,"x"],"Coin":9})", 9, 1, 101, true},
  };
  for (const auto& c : cases) {
    LocalDataMgr::JsonData = c.text;
    sinkhole::GameStart::LoadUserData();
    const UserData& d = CommonData::UserData;
    EXPECT_EQ(d.Coin, c.coin) << c.text;
    EXPECT_EQ(d.Level, c.level) << c.text;
    EXPECT_EQ(d.CurSkinId, c.skin) << c.text;
    EXPECT_EQ(d.IsSound, c.sound) << c.text;
    EXPECT_EQ(d.SkinList, UserData{}.SkinList) << c.text;
  }
}

TEST_F(Save, AnUnreadableSaveIsKeptAsideNeverOverwritten) {
  WriteSave("{broken");
  Boot();
  EXPECT_EQ(CommonData::UserData, UserData{});
  EXPECT_EQ(engine::ReadText(SavePath() + ".bad").value_or(""), "{broken");
  EXPECT_FALSE(engine::FileExists(SavePath()));
  Advance(1.1);
  Frames(1);
  EXPECT_EQ(File(), kDefaultRecord);
  // A second bad save moves the first one to .bad.1.
  world.reset();
  ResetStatics();
  LocalDataMgr::SetClockForTesting([this] { return now; });
  WriteSave("[1, 2]");
  Boot();
  EXPECT_EQ(engine::ReadText(SavePath() + ".bad").value_or(""), "[1, 2]");
  EXPECT_EQ(engine::ReadText(SavePath() + ".bad.1").value_or(""), "{broken");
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
  WriteSave(R"({"Coin":5})");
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
}

// A process saving in a tight loop is killed at random moments; whatever the
// moment, the save file afterwards is a whole record.
TEST(SaveAtomicity, KilledMidWriteLeavesAWholeRecord) {
  const std::string dir = std::filesystem::temp_directory_path() / ("sinkhole-kill-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/LocalDataMgr.json";
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      UserData d;
      for (int i = 0;; ++i) {
        d.Coin = i;
        d.RoleName = std::string(static_cast<size_t>(i % 4000), 'x');  // records of many lengths
        engine::WriteTextAtomic(path, d.ToJson());
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const auto text = engine::ReadText(path);
    if (!text) continue;  // killed before its first rename
    ASSERT_TRUE(UserData::FromJson(*text).has_value()) << "round " << round << ": " << text->substr(0, 80);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
