#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/random.h"
#include "game/flow/boot.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_building.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "game/level/paizi.h"
#include "game/match/scene_mgr.h"
#include "game/screens/ui_notice_panel.h"
#include "game/state/common_data.h"
#include "game/state/local_data_mgr.h"
#include "support/recording_mixer.h"

namespace testing_support {

// The whole game started headless in a fresh world, with its save file in a
// folder of its own, as a player would start it.
class GameTest : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dataDir = std::filesystem::temp_directory_path() /
              ("sinkhole-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::DataFolder::Set(dataDir.string());
    engine::Random::Seed(12345);
    ResetStatics();
    // What the game asks to hear, not what a device still plays.
    sound = RecordingMixer::Install();
  }

  void TearDown() override {
    world.reset();
    RecordingMixer::Uninstall();
    ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // Starts the game and runs until the map scene is up.
  void Boot() {
    world = std::make_unique<engine::World>();
    sinkhole::BootGame(*world);
    // A failed assertion in here returns from Boot alone; the calling test carries on.
    for (int i = 0; i < 10 && world->sceneName() != "map"; ++i) Frames(1);
    ASSERT_EQ(world->sceneName(), "map");
    ASSERT_TRUE(sinkhole::SceneMgr::Exists());
  }

  void Frames(int n) {
    // The step is fixed, so 60 frames are one simulated second however fast the machine is.
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
  }

  sinkhole::SceneMgr& mgr() { return *sinkhole::SceneMgr::Instance(); }
  sinkhole::GKMapTool& map() { return *mgr().MapTool; }
  sinkhole::GKPlayer* hole() { return sinkhole::PlayerPool::GkPlayer(); }

  // Loads a level and its hole, as the menu's start button does.
  void StartLevel(int level) {
    sinkhole::CommonData::UserData.Level = level;
    mgr().ChangeGkLevel(level);
    mgr().GuanKaPlay();
    Frames(1);
  }

  std::string SavePath() const { return (dataDir / "LocalDataMgr.json").string(); }

  static void ResetStatics() {
    using sinkhole::CommonData;
    CommonData::UserData = {};
    CommonData::GameStart = false;
    CommonData::IsPause = false;
    CommonData::IsWin = true;
    CommonData::IsReset = false;
    CommonData::IsSuspended = false;
    sinkhole::LocalDataMgr::JsonData.clear();
    sinkhole::LocalDataMgr::UpdateAction = nullptr;
    sinkhole::LocalDataMgr::ReadOnly = false;
    sinkhole::LocalDataMgr::SetClockForTesting(nullptr);
    sinkhole::Paizi::OnJudged = nullptr;
    sinkhole::CubParent::_histroyCount = 0;
    sinkhole::UiNoticePanel::Forget();
  }

  std::unique_ptr<engine::World> world;
  std::filesystem::path dataDir;
  std::shared_ptr<RecordingMixer> sound;

 private:
  // A function-local static lets the header hold the count without a separate definition.
  static int& counter() {
    static int c = 0;
    return c;
  }
};

}  // namespace testing_support
