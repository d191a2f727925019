// The client's copy of a match played on the server: its holes are the
// server's seats, rivals glide between the server's states, the feed's
// swallows fall as told, and the match's clock is the server's.
#include "game/netplay/match_mirror.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/time/runner.h"
#include "game/arena/arena_director.h"
#include "game/holes/base_hole.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/holes/robot.h"
#include "game/match/rules_boot.h"
#include "game/match/scene_mgr.h"
#include "game/online/quantise.h"

namespace {

using namespace sinkhole;
using namespace sinkhole::online;

class Mirrored : public ::testing::Test {
 protected:
  void SetUp() override {
    BootRules(world_);
    engine::HeadlessRunner runner;
    runner.Run(world_, 600, [&] { return SceneMgr::Exists() && world_.sceneName() == "map"; });
    ASSERT_EQ(world_.sceneName(), "map");
    joined_.matchId = 3;
    joined_.seat = 2;
    joined_.lengthMs = 45000;
    joined_.citySeed = 9;
    for (const char* name : {"Ann", "Bo", "Me", "<b>Cy</b>", "Dee", "Eve", "Flo"}) {
      joined_.seats.push_back(Seat{name, 101, 1});
    }
  }
  void TearDown() override {
    // The registries of holes outlive a world: the next test's match starts from none.
    PlayerPool::PlayerBuffer.clear();
    Robot::LockList.clear();
  }
  static WorldState StateWith(engine::Vec2 everyone) {
    WorldState s;
    for (int i = 0; i < 7; ++i) {
      s.holes.push_back(HoleState{QuantisePosition(everyone.x + static_cast<float>(i)), QuantisePosition(everyone.y),
                                  1, 0, true, false});
    }
    return s;
  }
  static engine::Vec2 At(const BaseHole* h) {
    const engine::Vec3 p = h->transform().position();
    return {p.x, p.z};
  }
  engine::World world_;
  Joined joined_;
  MatchMirror mirror_;
};

TEST_F(Mirrored, TheSeatsAreTheHolesTheOwnIsThePlayersAndTheClockIsTheServers) {
  ArenaDirector* director = ArenaDirector::Instance();
  director->matchSeconds = 0;  // offline: the kind's own length
  ASSERT_TRUE(mirror_.Begin(joined_));
  ASSERT_EQ(mirror_.Seats(), 7);
  EXPECT_EQ(mirror_.Hole(2), static_cast<BaseHole*>(PlayerPool::Player()));
  EXPECT_EQ(mirror_.Hole(0)->RoleName, "Ann");
  // A name is shown as typed, never read as the labels' markup.
  EXPECT_EQ(mirror_.Hole(3)->RoleName.find('<'), std::string::npos);
  EXPECT_NE(mirror_.Hole(3)->RoleName.find("Cy"), std::string::npos);
  EXPECT_FLOAT_EQ(director->Length(), 45);
  EXPECT_EQ(director->matchSeconds, 0) << "the next match offline keeps its own length";

  WorldState state = StateWith({10, 20});
  state.clock = 123;  // 12.3 s left
  mirror_.Show(state, 1.0);
  EXPECT_FLOAT_EQ(director->TimeLeft(), 12.3f);
}

TEST_F(Mirrored, RivalsGlideBetweenTheServersStatesAndTheOwnHoleIsLeftToTheRun) {
  ASSERT_TRUE(mirror_.Begin(joined_));
  const engine::Vec2 own = At(mirror_.Hole(2));
  mirror_.Show(StateWith({0, 0}), 1.0);
  mirror_.Show(StateWith({10, 0}), 1.05);
  // Half way between the two states, as they were kInterpolationDelay ago.
  mirror_.Place(1.025 + MatchMirror::kInterpolationDelay);
  EXPECT_NEAR(At(mirror_.Hole(0)).x, 5, 0.05);
  EXPECT_NEAR(At(mirror_.Hole(4)).x, 9, 0.05);
  // Past the newest, a rival stays at the newest.
  mirror_.Place(5);
  EXPECT_NEAR(At(mirror_.Hole(0)).x, 10, 0.05);
  EXPECT_EQ(At(mirror_.Hole(2)), own);
  EXPECT_EQ(mirror_.OwnServerPosition().x, 12);
}

TEST_F(Mirrored, TheFeedsSwallowsAndLevelsHappenHereAsTold) {
  ASSERT_TRUE(mirror_.Begin(joined_));
  mirror_.Tell(Event{10, EventKind::LevelUp, 0, 0, false, 3});
  EXPECT_EQ(mirror_.Hole(0)->RoleLevel, 3);
  mirror_.Tell(Event{11, EventKind::Swallow, 0, 4, false, 0});
  EXPECT_TRUE(mirror_.Hole(4)->IsDead);
  EXPECT_EQ(mirror_.Hole(0)->KillCount, 1);
  // Told again, a swallow of a hole already down changes nothing.
  mirror_.Tell(Event{12, EventKind::Swallow, 0, 4, false, 0});
  EXPECT_EQ(mirror_.Hole(0)->KillCount, 1);
  // Seats that no match has are passed over.
  mirror_.Tell(Event{13, EventKind::Swallow, 9, 1, false, 0});
  mirror_.Tell(Event{13, EventKind::Swallow, 1, 9, false, 0});
  EXPECT_FALSE(mirror_.Hole(1)->IsDead);
}

}  // namespace
