/*
 * Checks the life of a swallowable building: measured from its collider, listed in the static
 * registry of SceneTools, claimed by a hole, dropped through the ground, paid for, and in some
 * modes put back. Tests boot the small test city, then either use its named buildings or add one
 * with Standalone. Many of them claim a building by hand, setting its Hole link and moving it to
 * the hole's layer, and then run frames until the game reacts. Timings assume 60 frames to a
 * second.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../framework/core/log_capture.h"
#include "arena_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/render_components.h"
#include "framework/core/log.h"
#include "game/world/building_anim.h"

namespace {

using sinkhole::BaseBuilding;
using sinkhole::CommonData;
using sinkhole::SceneTools;
using testing_support::ArenaTest;

class Buildings : public ArenaTest {
 protected:
  // A building alone on the ground, away from the test city's.
  BaseBuilding* Standalone(engine::Vec3 size, engine::Vec3 at) {
    // The city must be booted first, as it becomes the parent; the building then goes away with
    // the city when that is destroyed. The collider has to be sized before AddBuilding, because
    // the building's size and points are taken from it.
    engine::SceneObject* o = engine::SceneObject::Create("Solo", city.get());
    o->transform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    SceneTools::AddBuilding(o->transform());
    return o->GetComponent<BaseBuilding>();
  }
  // Keeps the registry's order, so a test can compare order as well as content. A dead entry shows
  // up as "<gone>" and fails the comparison instead of being dereferenced.
  std::vector<std::string> RegisteredNames() const {
    std::vector<std::string> names;
    for (const auto& b : SceneTools::Buildings) names.push_back(b ? b->object().name() : "<gone>");
    return names;
  }
};

// The footprint is the larger of the collider's x and z, and the height is its y. Points are the
// whole part of the footprint plus one: 4.5 gives 5, 2.9 gives 3, and exactly 3 gives 4, which
// rounding up would not.
TEST_F(Buildings, SizeAndPointsComeFromTheBoxCollider) {
  BootWithTestCity();
  struct Case {
    engine::Vec3 size;
    float eate, high;
    int score;
  } cases[] = {{{4.5f, 10, 3}, 4.5f, 10, 5},
               {{3, 2, 3}, 3, 2, 4},
               {{1, 1, 2.9f}, 2.9f, 1, 3},
               {{0.4f, 1.8f, 0.4f}, 0.4f, 1.8f, 1}};
  for (const Case& c : cases) {
    BaseBuilding* b = Standalone(c.size, {0, c.size.y / 2, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->EateSize, c.eate);
    EXPECT_FLOAT_EQ(b->HighSize, c.high);
    EXPECT_EQ(b->Score, c.score);
    EXPECT_EQ(b->object().layer(), 9);
    EXPECT_EQ(b->object().tag(), "Building");
    ASSERT_TRUE(b->Rigbody);
    EXPECT_FLOAT_EQ(b->Rigbody->mass(), c.eate);
    EXPECT_FLOAT_EQ(b->Rigbody->drag(), std::sqrt(c.eate));
    EXPECT_FALSE(b->Rigbody->isKinematic());
  }
}

TEST_F(Buildings, TheLevelRegistersEachSwallowableObjectOnce) {
  BootWithTestCity();
  // People first; then the buildings' active box colliders in hierarchy
  // order. The walker stands among both and the twin block has two
  // colliders: each is listed once, and counted once.
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Walker", "Kiosk", "Tower", "Shop", "TwinBlock"}));
  // In the order of the list above: the kiosk is 1 wide and gives 2, the tower 4.5 and gives 5,
  // the shop 3 and gives 4. The total of 15 would be higher if the walker or the twin block were
  // added twice.
  EXPECT_EQ(SceneTools::SumScore, 1 + 2 + 5 + 4 + 3);
  EXPECT_EQ(SceneTools::GetSceneObj.get(), city.get());
  ASSERT_TRUE(SceneTools::SceneLight);
  EXPECT_EQ(SceneTools::SceneLight->object().name(), "Sun");
  EXPECT_EQ(Building("Statue"), nullptr);  // no collider, never a building
  EXPECT_EQ(Building("Lamp"), nullptr);
  // A second registration of the same object changes nothing.
  SceneTools::AddBuilding(Building("Tower")->transform());
  // The overload that takes the building itself must refuse duplicates just as the one taking a
  // transform does.
  SceneTools::AddBuilding(*Building("Kiosk"));
  EXPECT_EQ(SceneTools::Buildings.size(), 5u);
  EXPECT_EQ(SceneTools::SumScore, 15);
}

TEST_F(Buildings, WhatAHoleOfASizeCanTake) {
  BootWithTestCity();
  auto names = [](const std::vector<engine::Ref<BaseBuilding>>& list) {
    std::vector<std::string> out;
    for (const auto& b : list) out.push_back(b->object().name());
    return out;
  };
  Frames(30);  // everything settles on the ground
  EXPECT_EQ(names(SceneTools::GetCouldEateBuilding(1.5f)), (std::vector<std::string>{"Walker", "Kiosk"}));
  // The shop's centre stands 1 above the ground: a hole of 3 takes footprints
  // below 3 whose height is below 3.
  EXPECT_EQ(names(SceneTools::GetCouldEateBuilding(3.0f)),
            (std::vector<std::string>{"Walker", "Kiosk", "TwinBlock"}));
  EXPECT_EQ(names(SceneTools::GetCouldEateBuilding(5.1f)),
            (std::vector<std::string>{"Walker", "Kiosk", "Tower", "Shop", "TwinBlock"}));
  // One switched off and one destroyed leave the registry; nothing dangles.
  Building("Kiosk")->object().SetActive(false);
  Building("Shop")->object().Destroy();
  Frames(1);
  EXPECT_EQ(names(SceneTools::GetCouldEateBuilding(5.1f)),
            (std::vector<std::string>{"Walker", "Tower", "TwinBlock"}));
  // The list shrinks from five to three, so later queries no longer meet the two that left.
  EXPECT_EQ(SceneTools::Buildings.size(), 3u);
}

TEST_F(Buildings, SpawnNodesOrTheOriginWithOneError) {
  BootWithTestCity();
  // Either node is accepted on each draw; the loop does not ask that both turn up.
  for (int i = 0; i < 20; ++i) {
    const engine::Vec3 p = SceneTools::GetPlayerGeneratePosition();
    EXPECT_TRUE(p == engine::Vec3(0, 0, 0) || p == engine::Vec3(20, 0, -20));
  }
  vorn::Log::IsOpen = true;
  core_tests::LogCapture log;
  // Without children, then without the group at all.
  engine::SceneObject* nodes = city->FindChild("Tr_GenerateNodes");
  for (engine::SceneObject* n : nodes->children()) n->Destroy();
  // No frame has run since the nodes were destroyed, so they must stop counting at once.
  EXPECT_EQ(SceneTools::GetPlayerGeneratePosition(), engine::Vec3(0, 0, 0));
  nodes->Destroy();
  Frames(1);
  EXPECT_EQ(SceneTools::GetPlayerGeneratePosition(), engine::Vec3(0, 0, 0));
  // One error for each of the two failed calls: the empty group and the missing group.
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "spawn nodes"), 2);
}

// Starts each test with a running match and a level 3 hole at the origin, so the tests here must
// not boot the city again.
class BuildingPull : public Buildings {
 protected:
  void SetUp() override {
    Buildings::SetUp();
    BootWithTestCity();
    CommonData::GameStart = true;
    hole = LoadPlayer({0, 0, 0});
    GrowTo(*hole, 3);  // radius 5, speed 11: pulls within 2.5 + 0.55
  }
  sinkhole::Player* hole = nullptr;
};

// The limit is 2.5 + 0.55 = 3.05, and the two distances lie just inside and just outside it. A
// building out of reach is put back on layer 9, where it rests on the ground, but keeps its link
// to the hole.
TEST_F(BuildingPull, PushedOnlyWithinHalfTheOpeningPlusASpeedMargin) {
  struct Case {
    float distance;
    bool pulled;
  } cases[] = {{3.0f, true}, {3.1f, false}};
  for (const Case& c : cases) {
    BaseBuilding* b = Standalone({0.5f, 0.5f, 0.5f}, {c.distance, 0.25f, 0});
    b->Hole = hole;
    b->object().SetLayer(hole->object().layer());
    Frames(4);  // one pull tick
    EXPECT_EQ(b->object().layer(), c.pulled ? 10 : 9) << c.distance;
    EXPECT_EQ(b->Hole.get(), hole) << "the link stays either way";
    // Removed before the next row, so that only one test building is near the hole at a time.
    b->object().Destroy();
    Frames(1);
  }
}

TEST_F(BuildingPull, ADroppedBuildingPaysItsHolderOnce) {
  BaseBuilding* b = Standalone({2, 2, 2}, {0, 1, 0});
  b->Hole = hole;
  b->object().SetLayer(hole->object().layer());  // falls through the ground
  const int before = hole->Score;
  for (int i = 0; i < 120 && b->object().activeSelf(); ++i) Frames(1);
  EXPECT_FALSE(b->object().activeSelf());
  EXPECT_LT(b->transform().position().y, -12);
  // A footprint of 2 is worth 2 + 1 = 3 points.
  EXPECT_EQ(hole->Score - before, 3);
  EXPECT_FALSE(b->Hole);
  // Switching it on and off again repeats the deactivation; with the link already cleared it must
  // pay nothing more.
  b->object().SetActive(true);
  b->object().SetActive(false);
  EXPECT_EQ(hole->Score - before, 3);
}

TEST_F(BuildingPull, WhatFitsTheOpeningFallsThroughItsRimInAFewSeconds) {
  struct Case {
    int level;
    float footprint, height, offset;  // offset of the building from the hole's centre, in openings
  } cases[] = {
      {1, 1.4f, 1.4f, 0}, {3, 4.9f, 3, 0}, {3, 3, 8, 0.3f},     {6, 10.5f, 20, 0.1f},
      {10, 18, 6, 0.25f}, {20, 38, 40, 0}, {20, 20, 60, 0.45f},
  };
  // The hole carries over from row to row and GrowTo only raises its level, so rows are kept in
  // rising order. No link is set by hand here: the game itself has to claim the building.
  for (const Case& c : cases) {
    GrowTo(*hole, c.level);
    Frames(20);  // the opening has grown
    // With an opening of 5, an offset of 0.3 puts the building 1.5 to the side. Half its height is
    // added below so that its base starts at the hole's own height.
    const engine::Vec3 at = hole->transform().position() + engine::Vec3(c.offset * hole->HoleRadius, 0, 0);
    BaseBuilding* b = Standalone({c.footprint, c.height, c.footprint}, at + engine::Vec3(0, c.height / 2, 0));
    Frames(10);  // resting on the ground
    ASSERT_TRUE(b->object().activeSelf());
    int frames = 0;
    // Waiting up to 240 frames while demanding fewer than 180 tells a slow fall from a building
    // that is stuck.
    for (; frames < 60 * 4 && b->object().activeSelf(); ++frames) Frames(1);
    EXPECT_FALSE(b->object().activeSelf()) << "level " << c.level << ", footprint " << c.footprint
                                           << ", still at y " << b->transform().position().y;
    EXPECT_LT(frames, 60 * 3) << "level " << c.level << ", footprint " << c.footprint;
  }
}

TEST_F(BuildingPull, NoPointsWhileTheGameIsStoppedOrWhenDestroyedWithTheLevel) {
  BaseBuilding* stopped = Standalone({1, 1, 1}, {0, -20, 0});
  BaseBuilding* destroyed = Standalone({1, 1, 1}, {0, 0.5f, 0});
  stopped->Hole = hole;
  destroyed->Hole = hole;
  const int before = hole->Score;
  CommonData::GameStart = false;
  Frames(1);
  EXPECT_FALSE(stopped->object().activeSelf());
  // The match runs again before the city is destroyed, so the missing points come from the
  // destruction and not from the stopped game.
  CommonData::GameStart = true;
  city->Destroy();
  Frames(1);
  EXPECT_EQ(hole->Score, before);
  EXPECT_TRUE(SceneTools::Buildings.empty());
}

// In a royale the small things of the streets come back, after
// ReturnDelay, where they stood; a building wider than ReturnsUpTo stays
// eaten, and in a classic match nothing comes back by itself.
TEST_F(BuildingPull, ASwallowedSmallThingReturnsOnlyInARoyale) {
  struct Case {
    int mode;
    const char* name;  // footprint
    bool returns;
  } cases[] = {{1, "Kiosk", false}, {3, "Shop", true}, {3, "Tower", false}};  // 1, 3, 4.5
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
    CommonData::GameMode = c.mode;
    BaseBuilding* b = Building(c.name);
    const engine::Vec3 home = b->_orignPosition;
    GrowTo(*hole, 4);
    hole->transform().SetPosition({home.x, 0, home.z});
    b->Hole = hole;
    b->object().SetLayer(hole->object().layer());
    const int before = hole->Score;
    Frames(60);
    ASSERT_FALSE(b->object().activeSelf());
    EXPECT_EQ(hole->Score - before, b->Score);
    hole->transform().SetPosition({0, 0, 0});  // away, or it claims the building again on its return
    SceneTools::GetCouldEateBuilding(10);      // the inactive building leaves the registry
    // With the 60 frames above, this check falls half a second short of ReturnDelay counted from
    // the claim. The swallowing took up to a second, so the return is due at most one second after
    // ReturnDelay, and the next check comes 1.5 seconds after it.
    Frames(static_cast<int>((BaseBuilding::ReturnDelay - 1.5f) * 60));
    EXPECT_FALSE(b->object().activeSelf()) << "back too soon";
    Frames(60 * 2);
    ASSERT_EQ(b->object().activeSelf(), c.returns);
    if (!c.returns) continue;
    EXPECT_NEAR(glm::distance(b->transform().position(), home), 0, 1e-3);
    EXPECT_EQ(b->object().layer(), 9);
    EXPECT_TRUE(b->Rigbody->isKinematic());
    EXPECT_FALSE(b->Hole);
    // The query above dropped the inactive building from the registry, so one entry here means the
    // return listed it again, and only once.
    EXPECT_EQ(std::count(SceneTools::Buildings.begin(), SceneTools::Buildings.end(), b), 1);
    Frames(30);
    EXPECT_NEAR(glm::distance(b->transform().position(), home), 0, 1e-3) << "stays still until claimed";
  }
}

// For the shop the limit is 2 + 8 = 10: at level 10 the shadow stays, and at level 11 it goes, so
// the level must exceed the sum and not just reach it.
TEST_F(BuildingPull, ShadowsGoForGoodOnceThePlayerOutgrowsTheHeightByEight) {
  BaseBuilding* b = Building("Shop");  // 2 high
  auto* mesh = b->object().GetComponent<engine::MeshRenderer>();
  GrowTo(*hole, 10);
  Frames(1);
  EXPECT_TRUE(mesh->castShadows);
  GrowTo(*hole, 11);
  Frames(1);
  EXPECT_FALSE(mesh->castShadows);
  EXPECT_FALSE(b->IsOnLight);
}

TEST_F(Buildings, DecorationsBobBetweenTheirRandomHeights) {
  BootWithTestCity();
  engine::SceneObject* o = engine::SceneObject::Create("Balloon", city.get());
  auto* anim = o->AddComponent<sinkhole::BuildingAnim>();
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 60 * 6; ++i) {
    Frames(1);
    low = std::min(low, o->transform().position().y);
    high = std::max(high, o->transform().position().y);
    EXPECT_GE(anim->UpOffset, 0);
    EXPECT_LE(anim->UpOffset, 4);
    if (i >= 30) {  // after the first climb
      EXPECT_GE(anim->DownOffset, -10);
      EXPECT_LE(anim->DownOffset, -1);
    }
  }
  // The bottom is drawn from -10 to -1 and the top from 0 to 4, so whatever is drawn, the balloon
  // has to get down to -1 and up to 0. The small margin allows for rounding.
  EXPECT_LE(low, -1 + 1e-3);
  EXPECT_GE(high, -1e-3);
}

}  // namespace
