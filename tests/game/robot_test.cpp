#include <algorithm>
#include <string>
#include <vector>

#include "arena_fixture.h"
#include "engine/platform/random.h"

namespace {

using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::PlayerPool;
using sinkhole::Robot;
using testing_support::ArenaTest;

class Rivals : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    BootWithTestCity();
  }
  // Compares addresses, so an entry whose object is gone matches no living object.
  static bool Locked(const engine::SceneObject* o) {
    return std::any_of(Robot::LockList.begin(), Robot::LockList.end(),
                       [o](const engine::Ref<engine::SceneObject>& r) { return r.get() == o; });
  }
};

// While the player leads, the rivals help the best of them catch up: one
// that has outgrown it hunts it; a smaller one goes for the buildings round
// it (the kiosk, not the twin block beside itself), where the best rival's
// hunting feeds on it. Not in the opening of a match, and not once the
// player no longer leads.
TEST_F(Rivals, WhileThePlayerLeadsTheRivalsHelpTheBestOneCatchUp) {
  enum class Does { HuntsBest, GoesToBest, OwnWay };
  struct Case {
    int player, best, otherLevel;
    float played;
    Does does;
  } cases[] = {
      {50, 40, 6, Robot::HuntFromSecond, Does::HuntsBest},
      {50, 40, 3, Robot::HuntFromSecond, Does::GoesToBest},
      {40, 50, 3, Robot::HuntFromSecond, Does::OwnWay},
      {50, 40, 3, Robot::HuntFromSecond - 1, Does::OwnWay},
  };
  for (const Case& c : cases) {
    sinkhole::Player* p = LoadPlayer({0, 0, -90}, "Me");
    Robot* best = LoadRobot({10, 0, 40}, "Best");      // 30 from the kiosk
    Robot* other = LoadRobot({-40, 0, -36}, "Other");  // 4 from the twin block
    GrowTo(*best, 5);
    GrowTo(*other, c.otherLevel);
    p->Score = c.player;
    best->Score = c.best;
    other->Score = 20;
    other->PlayedSeconds = c.played;
    other->CouldEateBuildings = sinkhole::SceneTools::GetCouldEateBuilding(other->HoleRadius);
    Robot::LockList.clear();
    PlayerPool::GetSortPlayers();
    other->SetAction();
    const std::string label = std::to_string(c.player) + " vs " + std::to_string(c.best) + " at level " +
                              std::to_string(c.otherLevel) + " after " + std::to_string(c.played) + " s";
    const engine::SceneObject* target = other->Target.get();
    switch (c.does) {
      case Does::HuntsBest:
        EXPECT_EQ(target, &best->object()) << label;
        EXPECT_FLOAT_EQ(other->ActionLimitTime, Robot::HuntLeaderTime) << label;
        break;
      case Does::GoesToBest:
        ASSERT_TRUE(target) << label;
        EXPECT_EQ(target->name(), "Kiosk") << label;
        EXPECT_FLOAT_EQ(other->ActionLimitTime, Robot::BuildingTime) << label;
        break;
      case Does::OwnWay:
        EXPECT_NE(target, &best->object()) << label;
        ASSERT_TRUE(target) << label;
        EXPECT_EQ(target->name(), "TwinBlock") << label;
        break;
    }
    // The best rival itself never hunts itself.
    best->PlayedSeconds = c.played;
    best->SetAction();
    EXPECT_NE(best->Target.get(), &best->object());
    PlayerPool::Clear();
    Frames(1);
  }
}

// The opening of a match belongs to the city: a smaller hole in reach is no
// rival's prey before HuntFromSecond of play.
TEST_F(Rivals, NoRivalHuntsInTheOpeningOfAMatch) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* hunter = LoadRobot({0, 0, 0}, "Hunter");
  Robot* prey = LoadRobot({5, 0, 0}, "Prey");
  GrowTo(*hunter, 3);
  for (float played : {0.0f, Robot::HuntFromSecond - 0.5f, Robot::HuntFromSecond}) {
    hunter->PlayedSeconds = played;
    EXPECT_EQ(hunter->GetNearestPlayer() == &prey->object(), played >= Robot::HuntFromSecond) << played;
  }
  // Its clock runs with the game, and only then.
  hunter->PlayedSeconds = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(hunter->PlayedSeconds, 0);
  CommonData::GameStart = true;
  Frames(30);
  EXPECT_NEAR(hunter->PlayedSeconds, 0.5f, 1e-3f);
}

// A building a larger hole is about to take lies in its way: a smaller
// rival going for it would only ride into that opening.
TEST_F(Rivals, ARivalLeavesALargerHolesBuildingsAlone) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* small = LoadRobot({-40, 0, -34}, "Small");  // 6 from the twin block
  GrowTo(*small, 3);
  small->CouldEateBuildings = sinkhole::SceneTools::GetCouldEateBuilding(small->HoleRadius);
  struct Case {
    int largeLevel;
    const char* target;
  } cases[] = {{3, "TwinBlock"}, {5, "Walker"}};  // an equal hole is in nobody's way
  for (const Case& c : cases) {
    Robot* large = LoadRobot({-44, 0, -40}, "Large");  // 4 from the twin block
    GrowTo(*large, c.largeLevel);
    Robot::LockList.clear();
    const engine::SceneObject* target = small->GetNearestBuilding();
    ASSERT_TRUE(target) << c.largeLevel;
    EXPECT_EQ(target->name(), c.target) << "beside a level-" << c.largeLevel << " hole";
    large->object().Destroy();
    Frames(1);
  }
}

TEST_F(Rivals, ARollOfThirtyOrMoreNeverHuntsTheHoleItFound) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* hunter = LoadRobot({40, 0, 35}, "Hunter");  // near the kiosk
  Robot* prey = LoadRobot({45, 0, 35}, "Prey");
  GrowTo(*hunter, 3);
  hunter->PlayedSeconds = Robot::HuntFromSecond;
  int hunts = 0, others = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed);
    Robot::LockList.clear();
    hunter->Target.reset();
    hunter->CouldEateBuildings = sinkhole::SceneTools::GetCouldEateBuilding(hunter->HoleRadius);
    hunter->SetAction();
    EXPECT_TRUE(Locked(&prey->object())) << "the hole found is locked either way";
    if (hunter->RandAction < 30) {
      ++hunts;
      EXPECT_EQ(hunter->Target.get(), &prey->object());
      EXPECT_FLOAT_EQ(hunter->ActionLimitTime, 3);
    } else {
      ++others;
      EXPECT_NE(hunter->Target.get(), &prey->object()) << "roll " << hunter->RandAction;
      EXPECT_FLOAT_EQ(hunter->ActionLimitTime, 5);  // a building instead
    }
  }
  EXPECT_GT(hunts, 0);
  EXPECT_GT(others, 0);
}

// A hole that has just come back cannot be swallowed: no rival goes after it
// until its seconds of double speed are over.
TEST_F(Rivals, AHoleThatHasJustComeBackIsNotHunted) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* hunter = LoadRobot({0, 0, 0}, "Hunter");
  Robot* prey = LoadRobot({5, 0, 0}, "Prey");
  GrowTo(*hunter, 3);
  hunter->PlayedSeconds = Robot::HuntFromSecond;
  struct Case {
    float reviveTime;
    bool hunted;
  } cases[] = {{2.0f, false}, {0.01f, false}, {0.0f, true}, {-4.0f, true}};
  for (const Case& c : cases) {
    prey->ReviveTime = c.reviveTime;
    EXPECT_EQ(hunter->GetNearestPlayer() == &prey->object(), c.hunted) << c.reviveTime;
  }
}

// Back where it was swallowed, a rival spends its double-speed seconds
// getting away from the hole that swallowed it, whatever it was doing before.
TEST_F(Rivals, ARivalThatComesBackRunsFromTheHoleThatSwallowedIt) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* hunter = LoadRobot({0, 0, 0}, "Hunter");
  Robot* prey = LoadRobot({2, 0, 1}, "Prey");
  GrowTo(*hunter, 5);
  CommonData::GameStart = true;
  Frames(1);
  hunter->KillRole(*prey);
  ASSERT_TRUE(prey->IsDead);
  hunter->MoveSpeed = 0;  // it waits where it was
  prey->Target = &hunter->object();  // the action it had: straight back in
  Frames(366);
  ASSERT_FALSE(prey->IsDead);
  const engine::Vec3 from = hunter->transform().position();
  const engine::Vec3 back = prey->transform().position();
  EXPECT_EQ(prey->Target.get(), nullptr);
  const engine::Vec3 heading = prey->TargetPosition - back;
  EXPECT_GT(glm::dot(glm::vec2(heading.x, heading.z), glm::vec2(back.x - from.x, back.z - from.z)), 0);
  Frames(150);
  const engine::Vec3 now = prey->transform().position();
  EXPECT_GT(glm::distance(glm::vec2(now.x, now.z), glm::vec2(from.x, from.z)), 30)
      << "out of reach of the opening of 17 before its protection ends";
}

TEST_F(Rivals, TheBuildingsInReachGrowWithTheLevel) {
  LoadPlayer({100, 0, 100}, "Me");
  struct Case {
    int level;
    engine::Vec3 at;
    std::string target;  // nearest building smaller than the reach
  } cases[] = {
      {2, {-40, 0, -36}, "Walker"},  // beside the twin block (2), out of the reach of 1.5
      {4, {-40, 0, 36}, "Tower"},    // beside the tower (4.5): 7 × 2/3 ≈ 4.67
  };
  // The two cases sit on either side of the reach: at level 2 the block beside the rival is too
  // big (2 against 1.5) and is passed over, while at level 4 the tower just fits (4.5 against
  // 4.67).
  for (const Case& c : cases) {
    Robot::LockList.clear();
    Robot* r = LoadRobot(c.at, "R" + std::to_string(c.level));
    GrowTo(*r, c.level);
    Frames(1);  // its first choice locks the building it picked
    Robot::LockList.clear();
    EXPECT_EQ(r->GetNearestBuilding()->name(), c.target) << "level " << c.level;
  }
}

// A building already sinking is some hole's: a rival going for it would ride
// into that opening.
TEST_F(Rivals, ABuildingThatIsSinkingIsNoRivalsTarget) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* r = LoadRobot({-40, 0, -36}, "R");
  GrowTo(*r, 2);
  Frames(1);
  Robot::LockList.clear();
  engine::SceneObject* nearest = r->GetNearestBuilding();
  ASSERT_TRUE(nearest);
  Robot::LockList.clear();
  const engine::Vec3 p = nearest->transform().position();
  nearest->transform().SetPosition({p.x, -1.0f, p.z});
  engine::SceneObject* next = r->GetNearestBuilding();
  EXPECT_NE(next, nearest);
  EXPECT_TRUE(next == nullptr || next->transform().position().y > Robot::SinkingBelow);
}

TEST_F(Rivals, AnActionSwitchesOnlyWhenItsTimeIsUpOrItsTargetIsGone) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* r = LoadRobot({0, 0, 0}, "R");
  CommonData::GameStart = true;
  Frames(1);
  engine::SceneObject* goal = engine::SceneObject::Create("Goal", city.get());
  goal->transform().SetPosition({80, 0, 0});  // along x: never judged stuck
  r->Target = goal;
  r->ActionLimitTime = 1;
  // Half a second of play, well inside the 1 s limit, so the target must still be the same. The
  // rival has to have moved as well, or the check would prove little.
  Frames(30);
  EXPECT_EQ(r->Target.get(), goal);
  EXPECT_GT(r->transform().position().x, 4);
  // From here the time limit no longer matters: losing the target is enough for a new choice.
  // Having no target afterwards is accepted, but an inactive one is not.
  goal->Destroy();
  Frames(2);
  EXPECT_NE(r->Target.get(), goal);
  EXPECT_TRUE(r->Target.get() == nullptr || r->Target->activeInHierarchy());
}

TEST_F(Rivals, ARivalRunningAlongZReDecidesEveryFifthOfASecond) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* r = LoadRobot({0, 0, 0}, "R");
  CommonData::GameStart = true;
  Frames(1);
  struct Case {
    engine::Vec3 goal;
    bool alongZ;
  } cases[] = {{{0, 0, 90}, true}, {{90, 0, 0}, false}};
  for (const Case& c : cases) {
    r->transform().SetPosition({0, 0, 0});
    // The last position and the check timer are reset along with the place, so that the first
    // case's run does not count towards the second.
    r->LastPosition = {0, 0, 0};
    r->CheckTime = 0;
    engine::SceneObject* goal = engine::SceneObject::Create("Goal", city.get());
    goal->transform().SetPosition(c.goal);
    int decisions = 0;
    for (int i = 0; i < 60; ++i) {
      // Target and limit are put back every frame. With 100 s allowed, time can't run out, so a
      // different target after the frame means the rival was judged stuck and chose again.
      r->Target = goal;
      r->ActionLimitTime = 100;
      // Purely along z: whatever a new choice did this frame, it stays on its line.
      if (c.alongZ) r->transform().SetPosition({0, 0, r->transform().position().z});
      Frames(1);
      if (r->Target.get() != goal) ++decisions;
    }
    if (c.alongZ) {
      // Sixty frames are one second, and a check every 0.2 s gives 5 decisions, or 4 if the last
      // falls just past the end.
      EXPECT_GE(decisions, 4);
      EXPECT_LE(decisions, 5);
    } else {
      EXPECT_EQ(decisions, 0);
    }
    goal->Destroy();
  }
}

TEST_F(Rivals, TheLockListKeepsFewerThanSixAndNoMoreThanTheRivalsBuildings) {
  LoadPlayer({100, 0, 100}, "Me");
  Robot* r = LoadRobot({0, 0, 0}, "R");
  GrowTo(*r, 4);
  Frames(1);
  struct Case {
    size_t buildings, kept;
  } cases[] = {{2, 2}, {5, 5}};
  for (const Case& c : cases) {
    Robot::LockList.clear();
    r->CouldEateBuildings = sinkhole::SceneTools::GetCouldEateBuilding(r->HoleRadius);
    // Five buildings must be in reach, so that the resize below only shortens the list and never
    // adds empty entries.
    ASSERT_EQ(r->CouldEateBuildings.size(), 5u);
    r->CouldEateBuildings.resize(c.buildings);
    // Twelve picks exceed both limits, so the final size shows what the list is cut down to: 2
    // with two buildings, 5 with five.
    for (int i = 0; i < 12; ++i) r->GetNearestBuilding();
    EXPECT_EQ(Robot::LockList.size(), c.kept) << c.buildings << " buildings";
  }
}

TEST_F(Rivals, DestroyedHolesAndBuildingsReadAsEmptyInEveryList) {
  sinkhole::Player* p = LoadPlayer({100, 0, 100}, "Me");
  Robot* r = LoadRobot({-40, 0, 36}, "R");
  Robot* other = LoadRobot({60, 0, -60}, "Other");
  GrowTo(*r, 4);
  CommonData::GameStart = true;
  r->CouldEateBuildings = sinkhole::SceneTools::GetCouldEateBuilding(r->HoleRadius);
  engine::SceneObject* tower = r->GetNearestBuilding();
  ASSERT_NE(tower, nullptr);
  // The tower is now held in three places: the target, the lock list and the building list. The
  // other hole is held as the player's AttackPlayer and in the pool.
  r->Target = tower;
  p->BaseHole::AttackPlayer = other;
  tower->Destroy();
  other->object().Destroy();
  Frames(3);
  EXPECT_FALSE(p->BaseHole::AttackPlayer);
  EXPECT_NE(r->Target.get(), tower);
  EXPECT_FALSE(Robot::LockList.empty());
  // Both searches run over lists that held destroyed objects. They must get through them, and no
  // empty entry may be left among the buildings.
  r->GetNearestBuilding();
  r->GetNearestPlayer();
  EXPECT_EQ(std::count_if(r->CouldEateBuildings.begin(), r->CouldEateBuildings.end(),
                          [](const auto& b) { return !b; }),
            0);
  PlayerPool::GetSortPlayers();
  // The player and R remain; sorting has dropped the destroyed hole.
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 2u);
}

}  // namespace
