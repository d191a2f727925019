/*
 * Checks who may swallow whom: holes against holes, holes against buildings, and a walking NPC
 * from its capture to its return. Some tests let frames run, so that physics reports the overlaps
 * and the whole chain from contact to score takes part. Others hand a collider straight to the
 * hole's RoleTrigger, which isolates one decision from movement and timing. Tests that loop over
 * cases build a new world for each and clear the shared statics in between.
 */
#include <string>
#include <vector>

#include "arena_fixture.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/holes/role_trigger.h"
#include "game/state/layer_mgr.h"
#include "game/world/base_role.h"
#include "game/world/npc_spawner.h"

namespace {

using sinkhole::BaseBuilding;
using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::RoleTrigger;
using testing_support::ArenaTest;

class Swallow : public ArenaTest {
 protected:
  // The trigger sits on a child of the hole named "ColliderTrigger". The result is used unchecked,
  // so the hole must have that child.
  static RoleTrigger* Volume(BaseHole& h) {
    return vorn::SceneExtend::FindChildByName(&h.object(), "ColliderTrigger")->GetComponent<RoleTrigger>();
  }
  // The collider that another hole's trigger would be given when the two volumes touch.
  static engine::Collider& VolumeCollider(BaseHole& h) {
    return *Volume(h)->object().GetComponent<engine::BoxCollider>();
  }
  // Sets the number and the model's scale together so that they agree, and allows sizes between
  // levels, such as 4.9.
  static void SetRadius(BaseHole& h, float radius) {
    h.HoleRadius = radius;
    h.TrModel->transform().SetLocalScale(radius);
  }
};

TEST_F(Swallow, ALargerHoleSwallowsOneWhoseOpeningLiesInsideItsOwn) {
  struct Case {
    int bigLevel, smallLevel;
    float distance;
    bool swallowed;
  } cases[] = {
      {3, 2, 1.0f, true},  // (5 - 3) / 2
      {3, 2, 1.1f, false},
      {2, 2, 0.0f, false},  // equal levels pass over each other
      {5, 1, 3.7f, true},   // (9 - 1.5) / 2 = 3.75
  };
  for (const Case& c : cases) {
    BootWithTestCity();
    sinkhole::Player* small = LoadPlayer({0, 0, 0});
    sinkhole::Robot* big = LoadRobot({c.distance, 0, 0}, "Big");
    GrowTo(*big, c.bigLevel);
    GrowTo(*small, c.smallLevel);
    // Read after the growth, so that the difference below holds nothing but the reward: 5 * 2 = 10
    // points for a level 2 hole and 5 for a level 1 hole.
    const int before = big->Score;
    Frames(30);  // the growth tweens end; the volumes report every step
    EXPECT_EQ(small->IsDead, c.swallowed) << c.bigLevel << " over " << c.smallLevel << " at " << c.distance;
    EXPECT_EQ(big->KillCount, c.swallowed ? 1 : 0);
    EXPECT_EQ(big->Score - before, c.swallowed ? 5 * c.smallLevel : 0);
    EXPECT_FALSE(big->IsDead);
    // gtest runs SetUp and TearDown once per test, not once per case, so the loop has to drop the
    // world and clear the statics itself before the next boot.
    world.reset();
    ResetStatics();
    ResetArena();
  }
}

TEST_F(Swallow, ASwallowedHolesVolumeIsOffSoItIsSwallowedOnce) {
  BootWithTestCity();
  sinkhole::Player* small = LoadPlayer({0, 0, 0});
  sinkhole::Robot* big = LoadRobot({0, 0, 0}, "Big");
  GrowTo(*big, 4);
  // Two seconds on the same spot give the trigger many chances to report the pair again, yet the
  // count must stay at one.
  Frames(120);
  EXPECT_EQ(big->KillCount, 1);
  EXPECT_FALSE(Volume(*small)->isActiveAndEnabled());
}

TEST_F(Swallow, AHoleComingBackIsNotSwallowedAgainWhileItsDoubleSpeedLasts) {
  BootWithTestCity();
  CommonData::GameStart = true;
  sinkhole::Player* small = LoadPlayer({0, 0, 0});
  sinkhole::Robot* big = LoadRobot({0, 0, 0}, "Big");
  GrowTo(*big, 4);
  // If it drove off, the second swallow at the end would depend on where it went.
  big->MoveSpeed = 0;  // it sits where it swallowed
  Frames(30);
  ASSERT_EQ(big->KillCount, 1);
  // The checks fall 5.5, 7.5 and 9.5 s after the growth. The first two lie within the protection
  // and the last lies after it, with the small hole inside the big one throughout.
  Frames(60 * 5);  // back, inside the big hole, with three seconds of double speed
  ASSERT_FALSE(small->IsDead);
  EXPECT_EQ(big->KillCount, 1);
  Frames(60 * 2);
  EXPECT_EQ(big->KillCount, 1) << "still protected";
  Frames(60 * 2);
  EXPECT_EQ(big->KillCount, 2) << "protection over: it stayed, and is swallowed";
}

TEST_F(Swallow, ABuildingIsClaimedWhenItsFootprintFitsTheOpening) {
  BootWithTestCity();
  sinkhole::Player* h = LoadPlayer({0, 0, 0});
  GrowTo(*h, 3);
  BaseBuilding* b = Building("Tower");  // footprint 4.5
  engine::Collider& c = *b->object().GetComponent<engine::BoxCollider>();
  // Set above the footprint of 4.5 to show which number decides: a radius of 4.9 would cover the
  // footprint but is refused, while exactly 5.0 is accepted.
  b->EateSize = 5.0f;
  SetRadius(*h, 4.9f);
  Volume(*h)->OnTriggerStay(c);
  EXPECT_FALSE(b->Hole);
  // A refused building keeps layer 9. The player's claim below moves it to 10.
  EXPECT_EQ(b->object().layer(), 9);
  SetRadius(*h, 5.0f);
  Volume(*h)->OnTriggerStay(c);
  EXPECT_EQ(b->Hole.get(), h);
  EXPECT_TRUE(b->IsCouldEated);
  EXPECT_EQ(b->object().layer(), 10);
}

TEST_F(Swallow, ALargerHoleTakesABuildingOverFromASmallerHolder) {
  struct Case {
    int holder, taker;
    bool taken;
  } cases[] = {{5, 6, true}, {5, 5, false}, {6, 5, false}};
  for (const Case& c : cases) {
    BootWithTestCity();
    // The player stands far off so that it has no part in the contest.
    LoadPlayer({60, 0, 60});
    sinkhole::Robot* holder = LoadRobot({0, 0, 0}, "Holder");
    sinkhole::Robot* taker = LoadRobot({0, 0, 5}, "Taker");
    GrowTo(*holder, c.holder);
    GrowTo(*taker, c.taker);
    BaseBuilding* b = Building("Kiosk");
    engine::Collider& col = *b->object().GetComponent<engine::BoxCollider>();
    Volume(*holder)->OnTriggerStay(col);
    ASSERT_EQ(b->Hole.get(), holder);
    ASSERT_EQ(b->object().layer(), holder->Layer);
    // Cleared by hand so that a true value below can come only from the taker's claim. When the
    // claim is refused, the flag has to stay false.
    b->IsCouldEated = false;
    Volume(*taker)->OnTriggerStay(col);
    EXPECT_EQ(b->Hole.get(), c.taken ? static_cast<BaseHole*>(taker) : holder)
        << c.holder << " vs " << c.taker;
    EXPECT_EQ(b->object().layer(), c.taken ? taker->Layer : holder->Layer);
    EXPECT_EQ(b->IsCouldEated, c.taken);
    world.reset();
    ResetStatics();
    ResetArena();
  }
}

TEST_F(Swallow, LeavingTheVolumeClearsOnlyTheHoldFlag) {
  BootWithTestCity();
  sinkhole::Player* h = LoadPlayer({0, 0, 0});
  BaseBuilding* b = Building("Kiosk");
  engine::Collider& c = *b->object().GetComponent<engine::BoxCollider>();
  Volume(*h)->OnTriggerStay(c);
  ASSERT_TRUE(b->IsCouldEated);
  // Leaving drops the flag but keeps the owner and the layer, so code that reads Hole must not
  // take it to mean that the building is still inside the volume.
  Volume(*h)->OnTriggerExit(c);
  EXPECT_FALSE(b->IsCouldEated);
  EXPECT_EQ(b->Hole.get(), h);
  EXPECT_EQ(b->object().layer(), 10);
  // Another hole's volume leaving changes nothing on the hole.
  sinkhole::Robot* r = LoadRobot({50, 0, 0}, "R");
  Volume(*h)->OnTriggerExit(VolumeCollider(*r));
  EXPECT_FALSE(r->IsDead);
}

TEST_F(Swallow, DrivingOverSmallThingsSwallowsThemForPoints) {
  BootWithTestCity();
  CommonData::GameStart = true;
  sinkhole::Player* h = LoadPlayer({40, 0, 40});          // right over the kiosk
  sinkhole::Robot* r = LoadRobot({-60, 0, 60}, "Rival");  // and a rival over the walker
  Frames(1);
  // Aiming the robot at itself and at its present position keeps it over the walker. Otherwise it
  // could drive away before the walker has fallen in.
  r->Target = &r->object();  // keep the rival where it is
  r->TargetPosition = r->transform().position();
  Frames(90);
  // A swallowed building is switched off, not destroyed, so it can still be looked up and asked
  // for its state.
  EXPECT_FALSE(Building("Kiosk")->object().activeSelf());
  EXPECT_EQ(h->Score, 2);
  EXPECT_FALSE(Building("Walker")->object().activeSelf());
  EXPECT_EQ(r->Score, 1);
  EXPECT_TRUE(Building("Tower")->object().activeSelf());
}

// A walker on its way falls in as a standing person does: the pull takes it
// off its legs (it walks no more, so the two never pull it different ways),
// it drops into the pit and scores, and its spawner sends it out again.
TEST_F(Swallow, AWalkerIsPulledOffItsLegsScoresAndIsSentOutAgain) {
  BootWithTestCity();
  city->AddComponent<engine::NavMeshSurface>()->size = {250, 250};
  auto* pavement = engine::SceneObject::Create("Pavement", city.get())->AddComponent<engine::NavArea>();
  pavement->area = 1;  // walkers keep to the pavements
  pavement->size = {250, 250};
  engine::SceneObject* home = engine::SceneObject::Create("Spawner", city.get());
  home->transform().SetPosition({0, 0, -80});
  auto* spawner = home->AddComponent<sinkhole::NpcSpawner>();
  Frames(2);
  ASSERT_EQ(spawner->NpcList.size(), 1u);
  sinkhole::NPC* walker = spawner->NpcList[0].get();
  BaseBuilding* body = walker->object().GetComponent<BaseBuilding>();
  ASSERT_TRUE(body) << "a walker is swallowable";
  EXPECT_EQ(body->Score, 1);
  Frames(60);
  // Taken after a second of walking, for two uses: it proves that the walker left its spawner, and
  // it tells where to put the hole.
  const engine::Vec3 walking = walker->transform().position();
  ASSERT_GT(glm::distance(walking, engine::Vec3(0, 0, -80)), 1.0f) << "it walks";
  EXPECT_FALSE(walker->Caught());

  CommonData::GameStart = true;
  sinkhole::Player* h = LoadPlayer({walking.x, 0, walking.z});
  engine::Vec3 caughtAt(0);
  float drift = 0;
  // Gives up after 180 frames, and ends sooner once the walker is swallowed and switched off.
  for (int frame = 0; frame < 3 * 60 && walker->object().activeSelf(); ++frame) {
    Frames(1);
    // Frames before the catch are ordinary walking and would count as drift. After the fall the
    // position no longer matters.
    if (!walker->Caught() || !walker->object().activeSelf()) continue;
    const engine::Vec3 p = walker->transform().position();
    // The zero vector stands for "not caught yet". The walk starts at z = -80, far from the
    // origin, so a real catch is not mistaken for it.
    if (caughtAt == engine::Vec3(0)) caughtAt = p;
    // Height is left out because the walker is meant to drop. Sideways it may move less than 0.5,
    // while a walker covers more than 1 in a second.
    drift = std::max(drift, glm::distance(glm::vec2(p.x, p.z), glm::vec2(caughtAt.x, caughtAt.z)));
  }
  EXPECT_NE(caughtAt, engine::Vec3(0)) << "the pull never took it";
  EXPECT_FALSE(walker->object().activeSelf()) << "still not in after 3 s";
  EXPECT_LT(drift, 0.5f) << "it kept walking while it fell";
  EXPECT_EQ(h->Score, 1);

  // Its spawner sends it out again, upright on its legs and free to be swallowed.
  h->transform().SetPosition({100, 0, 100});
  // 186 frames are 3.1 s, enough for the spawner to bring the walker back.
  Frames(186);
  // The same object is used again, so the walker and body pointers from the first trip stay valid,
  // and whatever the fall changed has to be undone on them.
  ASSERT_TRUE(walker->object().activeSelf());
  EXPECT_FALSE(walker->Caught());
  EXPECT_EQ(walker->object().layer(), sinkhole::LayerMgr::Building);
  EXPECT_FALSE(body->Hole);
  EXPECT_LT(glm::length(glm::eulerAngles(walker->transform().rotation())), 1e-3f);
  const auto& listed = sinkhole::SceneTools::Buildings;
  // It also has to be back in the shared list of buildings, not merely visible.
  EXPECT_NE(std::find(listed.begin(), listed.end(), engine::Ref<BaseBuilding>(body)), listed.end());
  const engine::Vec3 out = walker->transform().position();
  Frames(60);
  EXPECT_GT(glm::distance(walker->transform().position(), out), 1.0f) << "walking again";
}

}  // namespace
