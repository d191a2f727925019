/*
 * Checks the static registry of arena holes: its sorting and ranks, its limit of twenty, its
 * handling of broken role texts and its clearing. Holes enter PlayerBuffer through the load calls,
 * which also hand out layers from 10 upwards. Sorting reorders that same buffer in place, so ranks
 * and the first robot depend on whether GetSortPlayers has run. Refused loads are recognised by
 * the error lines they log.
 */
#include <string>
#include <vector>

#include "../framework/core/log_capture.h"
#include "arena_fixture.h"
#include "framework/core/log.h"

namespace {

using sinkhole::BaseHole;
using sinkhole::PlayerPool;
using testing_support::ArenaTest;

class HoleRegistry : public ArenaTest {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& h : PlayerPool::PlayerBuffer) out.push_back(h->RoleName);
    return out;
  }
  // Makes the first entry the player and the others robots, 20 units apart. Scores are written
  // directly, so no hole gains experience or a level. The list must not be empty.
  void Load(const std::vector<std::pair<std::string, int>>& holes) {
    LoadPlayer({0, 0, 0}, holes[0].first)->Score = holes[0].second;
    for (size_t i = 1; i < holes.size(); ++i) {
      LoadRobot({20.0f * static_cast<float>(i), 0, 0}, holes[i].first)->Score = holes[i].second;
    }
  }
};

TEST_F(HoleRegistry, SortsByScoreWithTheExactExchangePattern) {
  // With A1, B1, C2, swapping the first slot with the higher third one gives C, B, A, where a
  // stable sort would give C, A, B. Ranks count from 0, so the player A ends at 2.
  struct Case {
    std::vector<std::pair<std::string, int>> holes;
    std::vector<std::string> sorted;
    int playerRank;
  } cases[] = {
      {{{"P", 5}, {"A", 9}, {"B", 9}, {"C", 2}}, {"A", "B", "P", "C"}, 2},
      {{{"A", 1}, {"B", 1}, {"C", 2}}, {"C", "B", "A"}, 2},  // the two equal holes change places
      {{{"P", 0}}, {"P"}, 0},
  };
  for (const Case& c : cases) {
    BootWithTestCity();
    Load(c.holes);
    auto& sorted = PlayerPool::GetSortPlayers();
    EXPECT_EQ(&sorted, &PlayerPool::PlayerBuffer);
    EXPECT_EQ(Names(), c.sorted);
    EXPECT_EQ(PlayerPool::GetPlayerRank(), c.playerRank);
    world.reset();
    ResetStatics();
    ResetArena();
  }
}

TEST_F(HoleRegistry, TheFirstRobotIsTheFirstHoleNotNamedLikeThePlayer) {
  BootWithTestCity();
  LoadPlayer({0, 0, 0}, "P");
  EXPECT_EQ(PlayerPool::GetFirstRobot(), nullptr);  // alone
  EXPECT_EQ(PlayerPool::GetPlayerRank(), 0);
  sinkhole::Robot* a = LoadRobot({20, 0, 0}, "A");
  sinkhole::Robot* b = LoadRobot({40, 0, 0}, "B");
  a->Score = 1;
  b->Score = 7;
  // Before sorting, A stands ahead of B in the buffer; the sort brings B to the front with 7
  // points.
  PlayerPool::GetSortPlayers();
  EXPECT_EQ(PlayerPool::GetFirstRobot(), b);
}

TEST_F(HoleRegistry, TwentyHolesFillLayersTenToTwentyNineAndNoMore) {
  BootWithTestCity();
  vorn::Log::IsOpen = true;
  core_tests::LogCapture log;
  LoadPlayer({0, 0, 0}, "P");
  std::vector<std::string> texts;
  // The player takes one of the twenty places, so R0 to R18 fit and R19 is turned away.
  for (int i = 0; i < 20; ++i) texts.push_back(Role("R" + std::to_string(i), "ArenaHole_1", "skin_1"));
  PlayerPool::LoadRobots(3, texts, [] { return engine::Vec3(10, 0, 10); });
  ASSERT_EQ(PlayerPool::PlayerBuffer.size(), 20u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(PlayerPool::PlayerBuffer[i]->Layer, 10 + static_cast<int>(i));
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "R19"), 1);
  // A second set without clearing first finds no room either.
  PlayerPool::LoadRobots(3, {Role("Late")}, {});
  EXPECT_NE(PlayerPool::LoadPlayer({0, 0, 0}, Role("P2")), PlayerPool::Player());
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 20u);
  EXPECT_EQ(PlayerPool::Player()->RoleName, "P");
  // One line each for R19, Late and P2.
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "refused"), 3);
}

TEST_F(HoleRegistry, BrokenRoleTextsAreRefusedAndTheRestLoaded) {
  BootWithTestCity();
  vorn::Log::IsOpen = true;
  core_tests::LogCapture log;
  LoadPlayer({0, 0, 0}, "P");
  // The first text has four fields instead of five, the third is empty and the fourth names an
  // unknown hole.
  PlayerPool::LoadRobots(1,
                         {"A|ArenaHole_1|skin_1|22B8CF", Role("B"), "", Role("C", "NoSuchHole"), Role("D")});
  EXPECT_EQ(Names(), (std::vector<std::string>{"P", "B", "D"}));
  // Refused texts use up no layer, so B and D get consecutive ones.
  EXPECT_EQ(PlayerPool::PlayerBuffer[1]->Layer, 11);
  EXPECT_EQ(PlayerPool::PlayerBuffer[2]->Layer, 12);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "role text"), 3);
  // Five fields with an empty effect are whole.
  EXPECT_TRUE(PlayerPool::RoleLoader<sinkhole::Robot>("E|ArenaHole_2|skin_16|FFD43B|"));
}

TEST_F(HoleRegistry, ClearDestroysTheArenaHolesAndLeavesTheLevelHole) {
  BootWithTestCity();
  StartLevel(3);
  sinkhole::GKPlayer* level = hole();
  ASSERT_NE(level, nullptr);
  // These references turn false once their holes are destroyed, so they can be tested after Clear,
  // unlike plain pointers.
  engine::Ref<BaseHole> p = LoadPlayer();
  engine::Ref<BaseHole> r = LoadRobot({30, 0, 0}, "R");
  PlayerPool::Clear();
  Frames(1);
  EXPECT_FALSE(p);
  EXPECT_FALSE(r);
  EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
  EXPECT_EQ(PlayerPool::Player(), nullptr);
  EXPECT_EQ(PlayerPool::GetPlayerRank(), -1);
  EXPECT_EQ(hole(), level);
}

}  // namespace
