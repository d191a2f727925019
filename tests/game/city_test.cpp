// The arena's real city: what it holds for every level of a hole, that what
// it holds falls into an opening that fits it, and that its walkers keep to
// its navigation mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "arena_fixture.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/render_components.h"
#include "game/holes/player.h"
#include "game/world/base_role.h"
#include "game/world/npc_spawner.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using sinkhole::BaseBuilding;
using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::NPCPool;
using sinkhole::SceneTools;

// The lowest level whose opening takes a footprint of `size`.
int LevelFor(float size) {
  for (int level = 1; level <= BaseHole::MaxLevel; ++level) {
    if (size <= BaseHole::RadiusOf(level)) return level;
  }
  return BaseHole::MaxLevel + 1;
}

class City : public testing_support::ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    NPCPool::_npcBuffer.clear();
  }
  void TearDown() override {
    ArenaTest::TearDown();
    NPCPool::_npcBuffer.clear();
  }

  // The game booted, and its city switched on in place of the track.
  SceneObject& ShowCity() {
    Boot();
    mgr().MapObj->SetActive(false);
    SceneObject* level = mgr().LevelObj.get();
    level->SetActive(true);
    return *level;
  }
};

TEST_F(City, EveryLevelOfAHoleFindsThingsItsSizeAndTheCityFillsTheArena) {
  SceneObject& level = ShowCity();
  ASSERT_GT(SceneTools::Buildings.size(), 1000u);
  std::map<int, int> byLevel;
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const auto& ref : SceneTools::Buildings) {
    const BaseBuilding& b = *ref;
    ++byLevel[LevelFor(b.EateSize)];
    const Vec3 p = b.transform().position();
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z),
    maxZ = std::max(maxZ, p.z);
    EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)) + b.EateSize * 0.5f, 125.5f) << b.object().name();
    EXPECT_NEAR(p.y, 0, 1e-3f) << b.object().name() << " does not stand on the ground";
  }
  EXPECT_EQ(byLevel.rbegin()->first, BaseHole::MaxLevel)
      << "the biggest thing of the city needs the top level, and none is too big for it";
  // Every level opens something new: its growth never runs into a city it
  // has outgrown.
  for (int l = 1; l <= BaseHole::MaxLevel; ++l) EXPECT_GE(byLevel[l], 1) << "nothing new at level " << l;
  EXPECT_GT(byLevel[1], 500) << "a new hole needs plenty to start on";
  for (int l = 2; l <= 5; ++l) EXPECT_GE(byLevel[l], 15) << "level " << l;
  const auto upTo = [&](int a, int b) {
    int n = 0;
    for (int l = a; l <= b; ++l) n += byLevel[l];
    return n;
  };
  EXPECT_GE(upTo(6, 10), 10);
  // Enough for a field of holes to grow on, not so much that every hole is
  // fed to the top: three holes' way from level 1 to 20.
  const float toTheTop = [] {
    float need = 0;
    for (int l = 1; l < BaseHole::MaxLevel; ++l) need += BaseHole::NeedExpOf(l);
    return need;
  }();
  EXPECT_GT(SceneTools::SumScore, 3 * toTheTop);
  EXPECT_LT(SceneTools::SumScore, 5 * toTheTop);
  std::printf("the city: %zu swallowable objects, %d points in all\n", SceneTools::Buildings.size(),
              SceneTools::SumScore);
  EXPECT_LT(minX, -110);
  EXPECT_GT(maxX, 110);
  EXPECT_LT(minZ, -110);
  EXPECT_GT(maxZ, 110);
  ASSERT_TRUE(SceneTools::TrGenerateNodes);
  EXPECT_GE(SceneTools::TrGenerateNodes->childCount(), 4);
  EXPECT_TRUE(SceneTools::SceneLight);
  EXPECT_EQ(SceneTools::GetSceneObj.get(), &level);
}

// The game keeps the city off until a match: off, it has no bodies in the
// physics world, makes no walkers and builds no navigation mesh.
TEST_F(City, ASwitchedOffCityCostsNothingUntilItIsOn) {
  Boot();
  SceneObject& level = *mgr().LevelObj;
  ASSERT_FALSE(level.activeSelf());
  Frames(10 * 60);
  const size_t bodiesOff = world->physics().bodyCount();
  auto* surface = level.GetComponent<engine::NavMeshSurface>();
  EXPECT_FALSE(surface->built() || surface->building());
  EXPECT_TRUE(NPCPool::_npcBuffer.empty());
  for (const auto* s : level.GetComponentsInChildren<sinkhole::NpcSpawner>(true))
    EXPECT_TRUE(s->NpcList.empty());

  level.SetActive(true);
  Frames(1);
  EXPECT_GE(world->physics().bodyCount(), bodiesOff + SceneTools::Buildings.size());
  EXPECT_TRUE(surface->built() || surface->building()) << "the mesh starts on the city's first frame on";
  Frames(4 * 60);
  EXPECT_FALSE(NPCPool::_npcBuffer.empty());
}

TEST_F(City, SpawnNodesLieOnOpenGroundAndEverySpawnerReachesThePavements) {
  SceneObject& level = ShowCity();
  const engine::NavMesh* mesh = level.GetComponent<engine::NavMeshSurface>()->mesh();
  ASSERT_TRUE(mesh);
  for (SceneObject* node : SceneTools::TrGenerateNodes->children()) {
    EXPECT_TRUE(mesh->Contains(node->transform().position())) << node->name() << " is inside a building";
  }
  SceneObject* spawners = level.FindChild("TrSpawners");
  ASSERT_TRUE(spawners);
  EXPECT_GE(spawners->childCount(), 8);
  for (SceneObject* s : spawners->children()) {
    const engine::NavPoint p = mesh->FindNearest(s->transform().position(), 3, 0b1110);
    EXPECT_TRUE(p) << s->name() << " at " << s->transform().position().x << ", "
                   << s->transform().position().z << " is far from any pavement";
  }
}

// Every walker of the city, checked every frame for a simulated minute.
TEST_F(City, WalkersNeverLeaveTheNavigationMeshInAMinuteOfWalking) {
  SceneObject& level = ShowCity();
  const engine::NavMesh* mesh = level.GetComponent<engine::NavMeshSurface>()->mesh();
  ASSERT_TRUE(mesh);
  // The buildings have made their mark on the mesh; the walkers alone are
  // what this test watches, so the rest of the city rests.
  level.FindChild("TrBuildings")->SetActive(false);
  level.FindChild("TrPeople")->SetActive(false);
  std::map<const sinkhole::NPC*, Vec3> start;
  int checks = 0, off = 0;
  std::string firstOff;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Frames(1);
    for (const auto& ref : NPCPool::_npcBuffer) {
      const auto* npc = dynamic_cast<const sinkhole::NPC*>(ref.get());
      if (!npc || !npc->NavMeshAgent || !npc->NavMeshAgent->isOnNavMesh()) continue;
      const Vec3 p = npc->transform().position();
      start.emplace(npc, p);
      ++checks;
      if (!mesh->Contains(p, npc->NavMeshAgent->areaMask)) {
        if (off++ == 0) firstOff = npc->object().name() + " at frame " + std::to_string(frame);
      }
    }
  }
  EXPECT_EQ(off, 0) << "first off the mesh: " << firstOff;
  EXPECT_GE(start.size(), 40u) << "the spawners made too few walkers";
  EXPECT_GT(checks, 60 * 60 * 20);
  float walked = 0;
  for (const auto& [npc, from] : start) walked += glm::distance(npc->transform().position(), from);
  EXPECT_GT(walked / static_cast<float>(start.size()), 5.0f) << "the walkers stood still";
}

// One building of each size the city holds, from props to the landmark,
// swallowed by a hole of the lowest level that takes it, with the real
// physics world and the hole's pull.
TEST_F(City, EverySizeOfBuildingFallsThroughAnOpeningThatFitsIt) {
  ShowCity();
  CommonData::GameStart = true;
  std::map<int, BaseBuilding*> widest;  // by the level that takes it
  for (const auto& ref : SceneTools::Buildings) {
    BaseBuilding* b = ref.get();
    BaseBuilding*& w = widest[LevelFor(b->EateSize)];
    if (!w || b->EateSize > w->EateSize) w = b;
  }
  // Only the chosen ones stay on, so that each falls on its own.
  for (const auto& ref : SceneTools::Buildings) {
    BaseBuilding* b = ref.get();
    if (widest[LevelFor(b->EateSize)] != b) b->object().SetActive(false);
  }
  Frames(90);  // what is left comes to rest
  sinkhole::Player* hole = LoadPlayer({0, 0, 0});
  ASSERT_TRUE(hole);
  float slowest = 0;
  std::string slowestName;
  for (const auto& [level, building] : widest) {
    SCOPED_TRACE(building->object().name() + " of " + std::to_string(building->EateSize));
    GrowTo(*hole, level);
    const Vec3 at = building->transform().position();
    hole->object().transform().SetPosition({at.x, 0, at.z});
    const int before = hole->Score;
    const int points = building->Score;
    int frames = 0;
    while (building->object().activeSelf() && frames < 6 * 60) {
      Frames(1);
      ++frames;
    }
    const float seconds = static_cast<float>(frames) / 60.0f;
    EXPECT_FALSE(building->object().activeSelf()) << "still not through after " << seconds << " s";
    EXPECT_GE(hole->Score - before, points) << "its points did not reach the hole";
    EXPECT_LT(seconds, level >= 15 ? 3.0f : 2.0f);
    if (seconds > slowest) slowest = seconds, slowestName = building->object().name();
  }
  RecordProperty("slowest", slowestName + " " + std::to_string(slowest) + " s");
  std::printf("slowest to fall through: %s, %.2f s\n", slowestName.c_str(), slowest);
}

}  // namespace
