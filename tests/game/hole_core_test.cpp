/*
 * Drives arena holes in a booted test city and checks their dressing, layers, growth, arena limit,
 * death and return, kill reward and crown. A test boots first, loads a player or robot, acts on it
 * directly, and steps frames for whatever the game does over time. Values changed inside a call
 * are read straight after it, while tweened or per-frame ones need Frames first. Mode and start
 * flags are statics, so the test that boots several times tears down the world and the statics
 * between rounds.
 */
#include <cmath>
#include <string>
#include <vector>

#include "arena_fixture.h"
#include "engine/scene/hole_opening.h"
#include "engine/ui/graphic.h"
#include "framework/core/event.h"

namespace {

using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::PlayerPool;
using testing_support::ArenaTest;

class HoleCore : public ArenaTest {};

TEST_F(HoleCore, ARoleTextMakesADressedHoleAtLevelOne) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer({5, 0, 7}, "Me");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->object().name(), "Player");
  EXPECT_EQ(p->object().parent(), mgr().SceneCanvas.get());
  EXPECT_EQ(p->RoleName, "Me");
  EXPECT_EQ(p->RoleLevel, 1);
  EXPECT_FLOAT_EQ(p->NeedExp, 10);
  EXPECT_FLOAT_EQ(p->MoveSpeed, 10);
  EXPECT_FLOAT_EQ(p->HoleRadius, 1.5f);
  EXPECT_FLOAT_EQ(p->TrModel->transform().localScale().x, 1.5f);
  EXPECT_EQ(p->transform().position(), engine::Vec3(5, 0, 7));
  // Stops the test if a part is missing, because the lines below dereference them.
  ASSERT_TRUE(p->TrHole && p->TrSkin && p->TrJiantou && p->TrHuangguan && p->CurExpImg);
  EXPECT_EQ(p->TrSkin->parent(), p->TrHole.get());
  EXPECT_FLOAT_EQ(p->CurExpImg->fillAmount(), 0);
  // The opening's diameter is HoleRadius in world units.
  const auto* opening = p->TrHole->GetComponent<engine::HoleOpening>();
  ASSERT_NE(opening, nullptr);
  EXPECT_NEAR(opening->worldRadius() * 2, p->HoleRadius, 1e-4);
  EXPECT_EQ(opening->rimColor, vorn::SceneExtend::ConvertToColor("4DABF7"));
  EXPECT_FALSE(p->TrHuangguan->activeSelf());
}

TEST_F(HoleCore, SetLayerLeavesTheSwallowVolumeOnTheTriggerLayer) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer();
  engine::SceneObject* volume = vorn::SceneExtend::FindChildByName(&p->object(), "ColliderTrigger");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(p->Layer, 10);
  EXPECT_EQ(volume->layer(), 8);
  EXPECT_EQ(volume->parent(), p->TrHole.get());  // goes out with the opening
  EXPECT_EQ(vorn::SceneExtend::FindChildByName(&p->object(), "Rim0")->layer(), 10);
  // The new layer must reach the model but pass over the trigger volume, which stays on 8.
  p->SetLayer(17);
  EXPECT_EQ(volume->layer(), 8);
  EXPECT_EQ(p->TrModel->layer(), 17);
}

TEST_F(HoleCore, PointsRaiseAtMostOneLevelPerCall) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer();
  // Level 1 needs 10, so 30 points leave 20. That already covers the new need of 15 but waits for
  // the next call, which leaves 5. A third call with 0 points changes nothing, as 5 is below 20.
  // The last 15 make exactly 20, and meeting the need exactly is enough to rise.
  struct Step {
    int points, level;
    float exp, need, radius, speed;
  } steps[] = {
      {30, 2, 20, 15, 3, 10.5f},  // one level, the surplus kept
      {0, 3, 5, 20, 5, 11},       // the surplus raises the next level at the next call
      {0, 3, 5, 20, 5, 11},
      {15, 4, 0, 25, 7, 11.5f},
  };
  for (const Step& s : steps) {
    p->AddScore(s.points);
    EXPECT_EQ(p->RoleLevel, s.level) << s.points;
    EXPECT_FLOAT_EQ(p->CurExp, s.exp);
    EXPECT_FLOAT_EQ(p->NeedExp, s.need);
    EXPECT_FLOAT_EQ(p->HoleRadius, s.radius);
    EXPECT_FLOAT_EQ(p->MoveSpeed, s.speed);
  }
  // Score is the sum of the points handed in, 30 + 15; levelling up takes nothing from it.
  EXPECT_EQ(p->Score, 45);
  EXPECT_NEAR(p->CurExpImg->fillAmount(), 0, 1e-6);
  Frames(20);  // the growth tween takes 0.3 s
  EXPECT_NEAR(p->TrModel->transform().localScale().x, 7, 1e-4);
}

TEST_F(HoleCore, LevelTwentyIsTheTop) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer();
  int ups = 0;
  struct Owner {
  } owner;
  // The handler captures ups by reference, so the listener is removed before ups and owner go out
  // of scope.
  vorn::EventControl::AddListener(
      &owner, sinkhole::EventMesg::Game_HoleUpLevel,
      vorn::Handler<vorn::EventArgs>(&owner, "up", [&ups](const vorn::EventArgs&) { ++ups; }));
  GrowTo(*p, 20);
  EXPECT_EQ(ups, 19);
  // The steps of the low levels carry on to the top: radius 2 × 20 − 1, speed 10 + 0.5 × 19, need
  // 10 + 5 × 19.
  EXPECT_FLOAT_EQ(p->HoleRadius, 39);
  EXPECT_FLOAT_EQ(p->MoveSpeed, 19.5f);
  EXPECT_FLOAT_EQ(p->NeedExp, 105);
  p->AddScore(500);
  EXPECT_EQ(ups, 19);
  EXPECT_EQ(p->RoleLevel, 20);
  // Experience still piles up at the top but buys no level, and the bar stops at full although 500
  // is far above 105.
  EXPECT_FLOAT_EQ(p->CurExp, 500);
  EXPECT_FLOAT_EQ(p->CurExpImg->fillAmount(), 1);
  vorn::EventControl::RemvoeListener(&owner);
}

TEST_F(HoleCore, TheArenaEdgeKeepsTheWholeOpeningInside) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer();
  GrowTo(*p, 2);  // radius 3: the centre stays within 123.5
  // Both axes are limited separately, on both sides, and a height of 0.4 is put back to 0. The
  // last case lies just inside the limit and must not be moved.
  struct Case {
    engine::Vec3 at, expected;
  } cases[] = {
      {{124, 0.4f, 10}, {123.45f, 0, 10}}, {{-130, 0, -5}, {-123.45f, 0, -5}},
      {{10, 0, 123.5f}, {10, 0, 123.45f}}, {{126, 0, -200}, {123.45f, 0, -123.45f}},
      {{123.4f, 0, 0}, {123.4f, 0, 0}},
  };
  for (const Case& c : cases) {
    p->transform().SetPosition(c.at);
    Frames(1);
    const engine::Vec3 got = p->transform().position();
    EXPECT_NEAR(got.x, c.expected.x, 1e-4) << c.at.x << "," << c.at.z;
    EXPECT_NEAR(got.y, c.expected.y, 1e-4);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4);
  }
}

TEST_F(HoleCore, ASwallowedHoleComesBackWithDoubleSpeedUnlessTheMatchEndedOrIsARoyale) {
  struct Case {
    int mode;
    bool overBeforeReturn;
    bool back;
  } cases[] = {{1, false, true}, {2, false, true}, {1, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    BootWithTestCity();
    CommonData::GameMode = c.mode;
    CommonData::GameStart = true;
    sinkhole::Robot* r = LoadRobot({30, 0, 30}, "Rival");
    LoadPlayer();
    Frames(1);
    r->Dead();
    EXPECT_TRUE(r->IsDead);
    EXPECT_FALSE(r->TrHole->activeSelf());
    Frames(60 * 4);  // the six-second countdown reports 0 after five seconds
    // Game over arrives about a second before the hole is due back, and must cancel the return.
    if (c.overBeforeReturn) vorn::EventControl::Dispatch(this, sinkhole::EventMesg::Game_Over);
    Frames(60 * 2);
    EXPECT_EQ(!r->IsDead, c.back) << "mode " << c.mode;
    EXPECT_EQ(r->TrHole->activeSelf(), c.back);
    if (c.back) {
      // Given as a range because the hole has been back for about a second when it is read.
      EXPECT_GT(r->ReviveTime, 1.5f);
      EXPECT_LT(r->ReviveTime, 3);
    }
    // The next round boots again, so the world goes first and then the static state it used.
    world.reset();
    ResetStatics();
    ResetArena();
  }
}

TEST_F(HoleCore, KillRolePaysFiveTimesThePreysLevel) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer();
  sinkhole::Robot* r = LoadRobot({30, 0, 30}, "Rival");
  GrowTo(*r, 4);
  GrowTo(*p, 6);
  // Growing to level 6 has already scored points, so only the difference shows the reward: 5 × 4.
  const int before = p->Score;
  p->KillRole(*r);
  EXPECT_EQ(p->Score - before, 20);
  EXPECT_EQ(p->KillCount, 1);
  EXPECT_EQ(r->BaseHole::AttackPlayer.get(), p);
  EXPECT_TRUE(r->IsDead);
}

TEST_F(HoleCore, TheCrownShowsAndHides) {
  BootWithTestCity();
  sinkhole::Player* p = LoadPlayer();
  p->ActiveHuangguan(true);
  EXPECT_TRUE(p->TrHuangguan->activeInHierarchy());
  p->ActiveHuangguan(false);
  EXPECT_FALSE(p->TrHuangguan->activeSelf());
  p->TrHuangguan->Destroy();
  Frames(1);
  // Nothing is asserted afterwards; getting through the call with the crown destroyed is the
  // check.
  p->ActiveHuangguan(true);  // a hole without a crown ignores it
}

}  // namespace
