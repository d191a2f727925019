/*
 * Gives the arena tests a real game with short matches and a record of the events it sends. A test
 * reaches the match through director() and runs it with PlayOut, while MatchEvents listens for as
 * long as it lives. The hole registry, the lock list and the game mode are statics, so they are
 * reset around each test.
 */
#pragma once

#include <string>
#include <vector>

#include "../game/screens_fixture.h"
#include "framework/core/event.h"
#include "game/arena/arena_bot.h"
#include "game/arena/arena_director.h"
#include "game/holes/player.h"
#include "game/holes/robot.h"
#include "game/screens/ui_arena_play_panel.h"
#include "game/screens/ui_arena_result_panel.h"
#include "game/world/scene_tools.h"

namespace testing_support {

// The four keys of a match, in the order they were heard.
struct MatchEvents {
  std::vector<std::string> heard;
  MatchEvents() {
    for (const char* key : {sinkhole::EventMesg::Game_Ready, sinkhole::EventMesg::Game_Start,
                            sinkhole::EventMesg::Game_GoToMenu}) {
      vorn::EventControl::AddListener(
          this, key, vorn::Handler<vorn::EventArgs>(this, key, [this, key](const vorn::EventArgs&) {
            heard.push_back(key);
          }));
    }
    // Game_Over is heard without arguments, so it needs a handler of another type than the three
    // keys above.
    vorn::EventControl::AddListener(
        this, sinkhole::EventMesg::Game_Over,
        vorn::Handler<>(this, "over", [this] { heard.emplace_back("GameOver"); }));
  }
  // The handlers capture this, so they must be gone before the object is.
  ~MatchEvents() { vorn::EventControl::RemvoeListener(this); }
};

// The real game, with arena matches short enough for tests.
class ArenaMatchTest : public ScreensTest {
 public:
  static constexpr float kSeconds = 20;

  void SetUp() override {
    ScreensTest::SetUp();
    Reset();
  }
  void TearDown() override {
    ScreensTest::TearDown();
    Reset();
  }
  static void Reset() {
    sinkhole::PlayerPool::PlayerBuffer.clear();
    sinkhole::Robot::LockList.clear();
    sinkhole::CommonData::GameMode = 1;
  }

  sinkhole::ArenaDirector& director() {
    sinkhole::ArenaDirector* d = sinkhole::ArenaDirector::Instance();
    // Set on each access, so a test that calls Begin through director() already has the short
    // length.
    d->matchSeconds = kSeconds;
    return *d;
  }
  // Runs until the match is over (or a little past its length).
  void PlayOut() {
    // At 60 frames a second, 20 seconds of play and 2 to spare make 1320, plus 60 for each
    // countdown second. The loop also ends at this limit, so callers check the phase.
    const int limit = static_cast<int>((kSeconds + sinkhole::ArenaDirector::CountdownSeconds + 2) * 60);
    for (int i = 0; i < limit && director().phase() != sinkhole::ArenaDirector::Phase::Over; ++i) Frames(1);
  }
  static std::vector<std::string> RegistryNames() {
    std::vector<std::string> out;
    for (const auto& h : sinkhole::PlayerPool::PlayerBuffer) out.push_back(h ? h->RoleName : "<gone>");
    return out;
  }
  static sinkhole::UiArenaPlayPanel* ArenaHud() {
    return Shown<sinkhole::UiArenaPlayPanel>(vorn::PanelRoot::WinPanel());
  }
  static sinkhole::UiArenaResultPanel* ArenaResult() {
    return Shown<sinkhole::UiArenaResultPanel>(vorn::PanelRoot::WinPanel());
  }
};

}  // namespace testing_support
