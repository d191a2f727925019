/*
 * Plays out what a hole may swallow: smaller holes, buildings that fit its opening, and small
 * things it drives over. Some tests let frames run, so that the trigger volumes report contacts
 * through physics. Others hand a collider straight to the volume's stay and exit callbacks, which
 * tests one decision without any movement. Tests that loop over cases boot a new city for each one
 * and must clear the world, the statics and the arena before the next.
 */
#include <string>
#include <vector>

#include "arena_fixture.h"
#include "engine/physics/collider.h"
#include "game/holes/role_trigger.h"

namespace {

using sinkhole::BaseBuilding;
using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::RoleTrigger;
using testing_support::ArenaTest;

class Swallow : public ArenaTest {
 protected:
  // The trigger component sits on a named child of the hole, not on the hole itself.
  static RoleTrigger* Volume(BaseHole& h) {
    return vorn::SceneExtend::FindChildByName(&h.object(), "ColliderTrigger")->GetComponent<RoleTrigger>();
  }
  static engine::Collider& VolumeCollider(BaseHole& h) {
    return *Volume(h)->object().GetComponent<engine::BoxCollider>();
  }
  // Sets the number and the model's scale together, so the logic and the visible opening agree at
  // once, without waiting for a growth tween.
  static void SetRadius(BaseHole& h, float radius) {
    h.HoleRadius = radius;
    h.TrModel->transform().SetLocalScale(radius);
  }
};

// HoleRadius acts as a width here: the distance between centres may be at most half the difference
// of the two widths. Levels 3 and 2 have widths 5 and 3, so 1.0 is still inside and 1.1 is not.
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
    // Read after both holes have grown, so that only points for the kill enter the difference: 5
    // for each level of the victim, which makes 10 for a level 2 hole.
    const int before = big->Score;
    Frames(30);  // the growth tweens end; the volumes report every step
    EXPECT_EQ(small->IsDead, c.swallowed) << c.bigLevel << " over " << c.smallLevel << " at " << c.distance;
    EXPECT_EQ(big->KillCount, c.swallowed ? 1 : 0);
    EXPECT_EQ(big->Score - before, c.swallowed ? 5 * c.smallLevel : 0);
    EXPECT_FALSE(big->IsDead);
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
  // Both holes stay at the same spot for 120 frames, so a volume left enabled would have many
  // chances to be counted again.
  Frames(120);
  EXPECT_EQ(big->KillCount, 1);
  EXPECT_FALSE(Volume(*small)->isActiveAndEnabled());
}

TEST_F(Swallow, ABuildingIsClaimedWhenItsFootprintFitsTheOpening) {
  BootWithTestCity();
  sinkhole::Player* h = LoadPlayer({0, 0, 0});
  GrowTo(*h, 3);
  BaseBuilding* b = Building("Tower");  // footprint 4.5
  engine::Collider& c = *b->object().GetComponent<engine::BoxCollider>();
  // The limit under test is this value, not the footprint: an opening of 4.9 is refused and leaves
  // the layer alone, while exactly 5.0 is enough to claim the building.
  b->EateSize = 5.0f;
  SetRadius(*h, 4.9f);
  Volume(*h)->OnTriggerStay(c);
  EXPECT_FALSE(b->Hole);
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
    // The player is parked far from the kiosk, so only the two robots compete for it.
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
    // Cleared by hand, so that a true value after the taker's call can come only from that call.
    // When the taker is refused, at an equal or lower level, the flag has to stay false.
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
  // Only the hold flag drops. The building remembers its hole and keeps that hole's layer.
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
  r->Target = &r->object();  // keep the rival where it is
  r->TargetPosition = r->transform().position();
  Frames(90);
  EXPECT_FALSE(Building("Kiosk")->object().activeSelf());
  // The kiosk is worth 2 points and the walker 1, so these exact scores also show that neither
  // hole was credited with the other's catch.
  EXPECT_EQ(h->Score, 2);
  EXPECT_FALSE(Building("Walker")->object().activeSelf());
  EXPECT_EQ(r->Score, 1);
  EXPECT_TRUE(Building("Tower")->object().activeSelf());
}

}  // namespace
