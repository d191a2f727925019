// The city's walkers: their headings, the progress check, the spawners and
// the pool of walkers that are out.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "framework/core/log.h"
#include "framework/core/log_capture.h"
#include "game/flow/game_components.h"
#include "game/world/base_role.h"
#include "game/world/npc_spawner.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using sinkhole::NPC;
using sinkhole::NPCPool;
using sinkhole::NpcSpawner;

// Each test builds only the ground, walkers and spawners it needs. The pool of walkers is a static
// list that outlives a single test, so it is emptied before and after each one; a leftover entry
// would spoil the exact pool sizes checked below.
class Pedestrians : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sinkhole::RegisterGameComponents();
    // A fixed seed, so that the headings drawn repeat from run to run.
    engine::Random::Seed(3);
    NPCPool::_npcBuffer.clear();
  }
  void TearDown() override {
    WorldTest::TearDown();
    // Cleared after the base teardown, so that nothing done there can leave an entry behind.
    NPCPool::_npcBuffer.clear();
  }

  // A 30 x 30 ground with a wall across it at x = 5 (x 5 … 7, the whole depth).
  SceneObject* Ground() {
    SceneObject* level = SceneObject::Create("Level");
    auto* surface = level->AddComponent<engine::NavMeshSurface>();
    surface->size = {30, 30};
    // Obstacles are given by the name of an object, so the wall has to hang under the child called
    // "Walls".
    surface->obstacles = {"Walls"};
    SceneObject* wall = SceneObject::Create("Wall", SceneObject::Create("Walls", level));
    wall->transform().SetPosition({6, 0, 0});
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 3, 30});
    // Half the height of 3, so that the wall stands on the ground, from y = 0 to 3.
    box->SetCenter({0, 1.5f, 0});
    return level;
  }

  // A walker with an agent and a model, heading `angle` degrees.
  NPC* Walker(SceneObject* parent, Vec3 at, int angle) {
    SceneObject* body = SceneObject::Create("Walker", parent);
    body->transform().SetPosition(at);
    body->AddComponent<engine::NavMeshAgent>();
    SceneObject::Create("Model", body);
    NPC* npc = body->AddComponent<NPC>();
    // Degrees and radians are two separate fields and have to be written together, as the tests
    // that set a heading by hand also do.
    npc->MoveAngle = angle;
    npc->Radians = static_cast<float>(angle) * engine::kDeg2Rad;
    return npc;
  }
};

TEST_F(Pedestrians, EveryNewHeadingTurnsAtLeastAQuarter) {
  struct Case {
    int from, low, high;
  } cases[] = {{100, 0, 9}, {91, 0, 0}, {90, 180, 359}, {0, 90, 359}, {359, 0, 268}, {45, 135, 359}};
  NPC* npc = Walker(nullptr, {0, 0, 0}, 0);
  for (const Case& c : cases) {
    std::set<int> seen;
    // The widest range holds 270 headings, so with even odds 3000 draws hit each end about 11
    // times.
    for (int i = 0; i < 3000; ++i) {
      // ChangeAction overwrites the heading, so it is put back before each draw.
      npc->MoveAngle = c.from;
      npc->ChangeAction();
      ASSERT_GE(npc->MoveAngle, c.low) << "from " << c.from;
      ASSERT_LE(npc->MoveAngle, c.high) << "from " << c.from;
      ASSERT_FLOAT_EQ(npc->Radians, static_cast<float>(npc->MoveAngle) * engine::kDeg2Rad);
      seen.insert(npc->MoveAngle);
    }
    EXPECT_TRUE(seen.count(c.low) && seen.count(c.high)) << "from " << c.from << ": the whole range is drawn";
  }
}

TEST_F(Pedestrians, AFreeWalkerKeepsItsHeadingAndFacesIt) {
  SceneObject* level = Ground();
  NPC* npc = Walker(level, {-12, 0, -12}, 0);
  npc->MoveAngle = 30;  // 30° from +x towards +z: clear of the wall for the whole walk
  npc->Radians = 30 * engine::kDeg2Rad;
  Seconds(10);
  EXPECT_EQ(npc->MoveAngle, 30) << "a walker at walking speed was judged stuck";
  const Vec3 walked = npc->transform().position() - Vec3(-12, 0, -12);
  // Ten seconds at 1.5 units a second make 15 units: about 13 along x and 7.5 along z. The walk
  // ends near (1, -4.5), well short of the wall at x = 5.
  EXPECT_NEAR(walked.x, 15 * std::cos(30 * engine::kDeg2Rad), 0.5f);
  EXPECT_NEAR(walked.z, 15 * std::sin(30 * engine::kDeg2Rad), 0.5f);
  // The model faces where it walks (its forward is +z).
  const Vec3 forward = npc->TrModel->transform().forward();
  EXPECT_NEAR(forward.x, std::cos(30 * engine::kDeg2Rad), 1e-4f);
  EXPECT_NEAR(forward.z, std::sin(30 * engine::kDeg2Rad), 1e-4f);
}

TEST_F(Pedestrians, AWalkerPressedAgainstAWallTurnsWithinASecond) {
  SceneObject* level = Ground();
  NPC* npc = Walker(level, {4.6f, 0, 0}, 0);  // heading +x, straight into the wall
  npc->MoveAngle = 0;
  npc->Radians = 0;
  // Starts at the walker's own place, so that the distance from some default position cannot pass
  // for progress.
  npc->LastPosition = npc->transform().position();
  // -1 means no turn yet: it keeps the loop going, and fails the assertion after it if no turn
  // comes.
  int turnedAt = -1;
  for (int frame = 1; frame <= 61 && turnedAt < 0; ++frame) {
    Frames(1);
    if (npc->MoveAngle != 0) turnedAt = frame;
  }
  ASSERT_GT(turnedAt, 0) << "still heading into the wall after a second";
  EXPECT_GE(npc->MoveAngle, 90);
  EXPECT_LE(npc->MoveAngle, 270) << "a turn of at least 90° either way";
  EXPECT_LT(npc->transform().position().x, 5.0f) << "walked into the wall";
}

TEST_F(Pedestrians, ASpawnerCreatesOnceAndThenOnlyBringsItsWalkerBack) {
  SceneObject* home = SceneObject::Create("Spawner");
  home->transform().SetPosition({3, 0, 4});
  auto* spawner = home->AddComponent<NpcSpawner>();
  // The times below are worked out from these two defaults.
  ASSERT_EQ(spawner->MaxCount, 1);
  ASSERT_EQ(spawner->JiangeTime, 3);
  Frames(1);
  ASSERT_EQ(spawner->NpcList.size(), 1u) << "the first walker is made at once";
  NPC* walker = spawner->NpcList[0].get();
  ASSERT_TRUE(walker);
  EXPECT_TRUE(NPCPool::Contains(walker));
  EXPECT_EQ(NPCPool::_npcBuffer.size(), 1u);
  EXPECT_TRUE(walker->Action) << "the template's parts are bound before the walker starts";
  EXPECT_TRUE(walker->NavMeshAgent);
  EXPECT_TRUE(walker->TrModel);

  // Spawn steps are counted from the first one, not from when the walker went: gone at 0.5 s, it
  // is back at the 3 s step, after only about 2.5 s.
  Seconds(0.5);
  walker->object().SetActive(false);
  EXPECT_FALSE(NPCPool::Contains(walker));
  EXPECT_EQ(walker->transform().localPosition(), Vec3(0, 0, 0)) << "an inactive walker waits at its spawner";
  Seconds(2.3);  // 2.8 s: not yet
  EXPECT_FALSE(walker->object().activeSelf());
  Seconds(0.4);  // 3.2 s: the second spawn step brings it back
  EXPECT_TRUE(walker->object().activeSelf());
  EXPECT_TRUE(NPCPool::Contains(walker));

  walker->object().SetActive(false);
  Seconds(2.6);  // 5.8 s
  EXPECT_FALSE(walker->object().activeSelf()) << "brought back sooner than one interval";
  Seconds(0.4);  // 6.2 s
  EXPECT_TRUE(walker->object().activeSelf());
  // Three more intervals with the walker out, in which nothing may be added.
  Seconds(9);
  EXPECT_EQ(spawner->NpcList.size(), 1u) << "a spawner of one walker made another";
  EXPECT_EQ(home->childCount(), 1);
  EXPECT_EQ(NPCPool::_npcBuffer.size(), 1u);
}

TEST_F(Pedestrians, ASpawnerOfAnInactiveLevelDoesNothingUntilItIsOn) {
  SceneObject* level = SceneObject::Create("Level");
  auto* spawner = SceneObject::Create("Spawner", level)->AddComponent<NpcSpawner>();
  // Once the level is on, steps fall at about 0, 3, 6 and 9 s: the first three make a walker each,
  // and the one at 9 s must not make a fourth.
  spawner->MaxCount = 3;
  level->SetActive(false);
  Seconds(10);
  EXPECT_TRUE(spawner->NpcList.empty());
  EXPECT_TRUE(NPCPool::_npcBuffer.empty());
  level->SetActive(true);
  Seconds(9.1);
  EXPECT_EQ(spawner->NpcList.size(), 3u);
  EXPECT_EQ(NPCPool::_npcBuffer.size(), 3u);
  // Only the level is switched off; the walkers leave the pool because they hang below it.
  level->SetActive(false);
  EXPECT_TRUE(NPCPool::_npcBuffer.empty()) << "the pool holds only the walkers that are out";
}

TEST_F(Pedestrians, ASpawnerWithoutItsTemplateLogsOnceAndMakesNoWalker) {
  testing_support::TempAssets empty;
  vorn::Log::IsOpen = true;  // a game started by another test shuts it
  core_tests::LogCapture log;
  auto* spawner = SceneObject::Create("Spawner")->AddComponent<NpcSpawner>();
  // Four walkers wanted and 12 s to run give the spawner several steps at which it could repeat
  // the error.
  spawner->MaxCount = 4;
  Seconds(12);
  EXPECT_TRUE(spawner->NpcList.empty());
  EXPECT_EQ(spawner->object().childCount(), 0);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "Prefabs/Roles/Role_0"), 1);
}

}  // namespace
