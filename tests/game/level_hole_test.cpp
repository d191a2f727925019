/*
 * Runs the hole of a level, the hole on display in the menu and the follow camera through
 * simulated frames, and checks where they end up. A test boots the game, usually starts a level,
 * then reads the hole through hole() and the controller through mgr(). The run is governed by
 * static flags in CommonData, so a test sets them itself before it expects movement. Growth, score
 * and game over travel as events through EventControl, to which some tests listen or dispatch
 * directly. Tweens only advance with Frames, so each check on one comes after enough frames for it
 * to end.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/render_components.h"
#include "framework/core/event.h"
#include "game/holes/follow_camera.h"
#include "engine/scene/hole_opening.h"
#include "presentation/effects/grey_shader_effect.h"
#include "game_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::GKPlayer;
using testing_support::GameTest;

class LevelHole : public GameTest {
 protected:
  // The hole moves only with the run started and not paused. Setting the flags directly spares the
  // test the first drag that would start the run.
  void Run() {
    CommonData::GameStart = true;
    CommonData::IsPause = false;
  }
};

TEST_F(LevelHole, StartsAtRadiusFourOnThePlayerLayerDressedInItsSkin) {
  Boot();
  StartLevel(1);
  GKPlayer* h = hole();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->object().name(), "Role");
  EXPECT_FLOAT_EQ(h->HoleRadius, 4);
  EXPECT_EQ(h->Layer, 10);
  EXPECT_FLOAT_EQ(h->TrModel->transform().localScale().x, 4);
  ASSERT_TRUE(h->TrSkin);
  EXPECT_EQ(h->TrSkin->name(), "skin_101");
  EXPECT_EQ(h->TrSkin->parent(), h->TrHole.get());
  EXPECT_EQ(h->TrHole->name(), "BlackHole");
  // The trigger volume keeps its own layer.
  EXPECT_EQ(h->TrModel->FindChild("ColliderTrigger")->layer(), 8);
  EXPECT_EQ(h->TrModel->FindChild("Rim")->layer(), 10);
}

TEST_F(LevelHole, SteersForwardAndSideways) {
  Boot();
  StartLevel(1);
  GKPlayer* h = hole();
  Run();
  h->Dir = 1;
  const engine::Vec3 start = h->transform().position();
  Frames(10);
  const engine::Vec3 end = h->transform().position();
  // Ten frames at 60 a second are a sixth of a second, so 2.5 means 15 units a second. Forward and
  // sideways speed are independent: full steering does not slow the way ahead.
  EXPECT_NEAR(end.x - start.x, 2.5f, 1e-4);
  EXPECT_NEAR(end.z - start.z, 2.5f, 1e-4);
  EXPECT_NEAR(h->TrRotate->transform().localEulerAngles().y, 60, 1e-3);
  // Paused or not running: it stands still.
  CommonData::IsPause = true;
  Frames(5);
  EXPECT_EQ(h->transform().position(), end);
}

TEST_F(LevelHole, LaneLimitsForTheThreeRadii) {
  Boot();
  StartLevel(1);
  GKPlayer* h = hole();
  Run();
  struct Case {
    // The limit shrinks by 0.8 for each unit of radius beyond 4: 8.75 - 0.8 * 2 = 7.15 for radius
    // 6, and 8.75 - 0.8 * 4 = 5.55 for radius 8.
    float radius, stop;
  } cases[] = {{4, 8.75f}, {6, 7.15f}, {8, 5.55f}};
  for (const auto& c : cases) {
    h->HoleRadius = c.radius;
    h->Dir = 1;
    h->transform().SetPosition({0, 0, 10});
    // At the 0.25 a frame seen at radius 4, 80 frames would carry the hole 20 units aside, well
    // past every limit, so what is measured is the stop itself.
    Frames(80);
    EXPECT_NEAR(h->transform().position().x, c.stop, 1e-4) << "radius " << c.radius;
    EXPECT_FLOAT_EQ(h->transform().position().y, 0);
  }
  // Grown to 8 while at the edge of radius 4: pushed in on the next frame.
  h->HoleRadius = 4;
  h->transform().SetPosition({8.7f, 0, 10});
  h->HoleRadius = 8;
  // With no steering at all the limit must still be applied, or a hole that grows at the edge
  // would stay outside its lane until the next drag.
  h->Dir = 0;
  Frames(1);
  EXPECT_NEAR(h->transform().position().x, 5.55f, 1e-4);
}

TEST_F(LevelHole, GrowthStepsFollowTheSegmentCount) {
  Boot();
  struct Case {
    int segments;
    // The last signboard never makes the hole grow: one segment stays at 4, two grow once to 6,
    // three grow to 6 and then 8.
    std::vector<float> radii;  // after each signboard's growth request
  } cases[] = {{1, {4}}, {2, {6, 6}}, {3, {6, 8, 8}}};
  for (const auto& c : cases) {
    // Levels 1, 6 and 23 stand for one, two and three signboards. The assertion after it stops the
    // test if the level data no longer agrees.
    StartLevel(c.segments == 1 ? 1 : (c.segments == 2 ? 6 : 23));
    ASSERT_EQ(sinkhole::GKMapTool::PaiziCount, c.segments);
    GKPlayer* h = hole();
    // The camera draws back with each growth, and comes close again at the
    // start of a level.
    const engine::Transform& rig = mgr().FollowCameraRig->transform();
    EXPECT_NEAR(rig.localScale().x, 1.4f, 1e-4);
    int grown = 0;
    int banners = 0;
    // The listener is known by the address of its owner, so an empty local object is enough to
    // register the handler and to remove it again.
    struct Listener {};
    Listener owner;
    vorn::EventControl::AddListener(&owner, sinkhole::EventMesg::Game_ChangeBig,
                                    vorn::Handler<>(&owner, "count", [&banners] { ++banners; }));
    int expectedBanners = 0;
    for (size_t i = 0; i < c.radii.size(); ++i) {
      bool resumed = false;
      h->ChangeBigHandler([&resumed] { resumed = true; });
      // The first request is compared with the starting radius 4, later ones with the radius
      // before them. Only a real change may raise Game_ChangeBig.
      const bool grows = c.radii[i] != (i == 0 ? 4.0f : c.radii[i - 1]);
      if (grows) ++expectedBanners, ++grown;
      Frames(13);  // the tween takes 0.2 s; the callback runs when it ends
      // The callback is due after every request, including those that leave the radius alone.
      EXPECT_TRUE(resumed);
      EXPECT_FLOAT_EQ(h->HoleRadius, c.radii[i]);
      EXPECT_NEAR(h->TrModel->transform().localScale().x, c.radii[i], 1e-4);
      // The steps add up on the base scale and do not compound: 1.4 * 1.12 = 1.568 after one
      // growth, 1.4 * 1.24 = 1.736 after two.
      EXPECT_NEAR(rig.localScale().x, 1.4f * (1 + 0.12f * static_cast<float>(grown)), 1e-4) << "in the same time";
    }
    EXPECT_EQ(banners, expectedBanners) << c.segments << " segments";
    // The handler writes to banners by reference, and both it and the owner end with this pass of
    // the loop, so the listener must go first.
    vorn::EventControl::RemvoeListener(&owner);
  }
}

TEST_F(LevelHole, BlocksInsideTheRadiusArePulledDownAndScoreOnce) {
  Boot();
  StartLevel(1);
  GKPlayer* h = hole();
  int scored = 0;
  struct Listener {};
  Listener owner;
  vorn::EventControl::AddListener(&owner, sinkhole::EventMesg::Game_AddScore,
                                  vorn::Handler<int>(&owner, "score", [&scored](int n) { scored += n; }));
  // Run is not called here, so the hole stays at this spot and the distances of the blocks below
  // hold for the whole test.
  h->transform().SetPosition({0, 0, -20});
  // One block just inside, one exactly at the radius, one two-collider block.
  auto make = [&](const char* name, engine::Vec3 p, int colliders) {
    engine::SceneObject* b = engine::SceneObject::Create(name, map().TrBuildings.get());
    b->SetTag("Building");
    b->transform().SetPosition(p);
    for (int i = 0; i < colliders; ++i) b->AddComponent<engine::BoxCollider>();
    map().AddBuilding(b);
    // A block with two colliders is registered twice, once for each collider.
    if (colliders > 1) map().AddBuilding(b);
    return engine::Ref<engine::SceneObject>(b);
  };
  // Distance 20 - 16.2 = 3.8, just under the radius of 4.
  auto inside = make("inside", {0, 0.5f, -16.2f}, 1);
  // Distance exactly 4. The radius itself does not count as inside, so this block must keep its
  // height and add nothing to the score.
  auto edge = make("edge", {4, 0, -20}, 1);
  auto twice = make("twice", {-1, 0.5f, -18}, 2);
  Frames(90);
  EXPECT_LT(inside->transform().position().y, -3);
  EXPECT_FALSE(inside->activeSelf());  // dropped out below -10
  EXPECT_NEAR(edge->transform().position().y, 0, 0.05f);
  EXPECT_EQ(edge->layer(), 9);
  // The total of 3 fits one point for the single block and two for the one registered twice. The
  // event, Score and SumScore must all agree.
  EXPECT_EQ(scored, 3);
  EXPECT_EQ(h->Score, 3);
  EXPECT_EQ(h->SumScore, 3);
  (void)twice;
  vorn::EventControl::RemvoeListener(&owner);
}

TEST_F(LevelHole, ReviveAndFinishEffects) {
  Boot();
  StartLevel(1);
  GKPlayer* h = hole();
  h->FuhuoHandler({1, 0, 30});
  EXPECT_EQ(h->transform().position(), engine::Vec3(1, 0, 30));
  // Counted beforehand, so the test does not depend on what else hangs under the controller.
  const size_t before = mgr().object().childCount();
  h->EndGame();
  EXPECT_EQ(mgr().object().childCount(), before + 1);  // the finish effect hangs under the controller
  // 600 frames make 10 s; the extra one carries the clock past the end of the effect.
  Frames(601);
  EXPECT_EQ(mgr().object().childCount(), before);  // and goes after 10 s
}

TEST_F(LevelHole, TwoStartsInARowLeaveOneHole) {
  Boot();
  StartLevel(3);
  // StartLevel has already made a hole, so each of these calls has to replace one rather than add
  // another.
  mgr().GuanKaPlay();
  mgr().GuanKaPlay();
  Frames(1);
  int holes = 0;
  for (auto* c : mgr().SceneCanvas->children()) holes += c->name() == "Role" ? 1 : 0;
  EXPECT_EQ(holes, 1);
  EXPECT_EQ(hole(), mgr().gkPlayer.get());
  // The menu's display hole is off while a level has a hole of its own; ChangeGkLevel brings it
  // back, as the next test shows.
  EXPECT_FALSE(mgr().TrHole->activeSelf());
}

TEST_F(LevelHole, GameOverLeavesTheCameraWherePlayEnded) {
  Boot();
  StartLevel(2);
  sinkhole::FollowCamera* rig = mgr().FollowCameraRig.get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->object().parent(), &hole()->object());
  EXPECT_EQ(rig->transform().position(), hole()->transform().position());
  CommonData::GameStart = true;
  Frames(40);
  const engine::Vec3 where = rig->transform().position();
  EXPECT_GT(where.z, 5);
  // The rig is a child of the hole until now. It has to move to the scene canvas and keep its
  // world position, or the view would jump when the run ends. No frame passes before the checks,
  // so this happens within the dispatch.
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  EXPECT_FALSE(CommonData::GameStart);
  EXPECT_EQ(rig->object().parent(), mgr().SceneCanvas.get());
  EXPECT_EQ(rig->transform().position(), where);
  EXPECT_NE(hole(), nullptr);  // the hole stays until the next start
  mgr().ChangeGkLevel(2);
  EXPECT_EQ(rig->transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(rig->transform().localScale().x, 1.4f, 1e-5);
  EXPECT_TRUE(mgr().TrHole->activeSelf());
}

TEST_F(LevelHole, CameraPoses) {
  Boot();
  sinkhole::FollowCamera* rig = mgr().FollowCameraRig.get();
  engine::Camera* cam = rig->SceneCamera();
  ASSERT_NE(cam, nullptr);
  rig->SetPlay();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30);
  EXPECT_FLOAT_EQ(engine::RenderSettings::Current().shadowDistance, 60);
  rig->Change(1);
  Frames(30);
  // Both results fit a scale of 1 + 0.3 * n: 1.3 for 1, and 7 for 20.
  EXPECT_NEAR(rig->transform().localScale().x, 1.3f, 1e-4);
  EXPECT_FLOAT_EQ(engine::RenderSettings::Current().shadowDistance, 84);
  rig->Change(20);
  Frames(30);
  EXPECT_NEAR(rig->transform().localScale().x, 7, 1e-4);
  // Euler angles are read back between 0 and 360, so 355 is a tilt of -5 degrees.
  EXPECT_NEAR(rig->transform().localEulerAngles().x, 355, 1e-3);
  rig->SetDefault();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
  EXPECT_EQ(cam->transform().localPosition(), engine::Vec3(0, 25, -29));
  EXPECT_FLOAT_EQ(engine::RenderSettings::Current().shadowDistance, 140);
  // A rig on a hole goes back to the world origin by its default pose.
  StartLevel(1);
  hole()->transform().SetPosition({3, 0, 7});
  rig->SetDefault();
  EXPECT_EQ(rig->object().parent(), &hole()->object());
  // The rig stays a child of the hole, so its local position has to cancel the hole's place at (3,
  // 0, 7). The sum may carry rounding, hence the tolerance.
  EXPECT_NEAR(glm::length(rig->transform().position()), 0, 1e-4);
}

TEST_F(LevelHole, MenuDisplayShowsTheChosenSkin) {
  Boot();
  mgr().ChangeSkin(105);
  Frames(1);
  ASSERT_TRUE(mgr().SkinObj);
  EXPECT_EQ(mgr().SkinObj->name(), "skin_105");
  EXPECT_FALSE(mgr().SkinObj->FindChild("CurExpImage")->activeSelf());
  engine::Ref<engine::SceneObject> first = mgr().SkinHole;
  mgr().ChangeSkin(105);  // the same skin again: a fresh copy
  Frames(1);
  // A Ref turns false once its object is destroyed, so this shows the old copy is gone and not
  // merely hidden.
  EXPECT_FALSE(first);
  EXPECT_EQ(mgr().TrHole->childCount(), 1);
  EXPECT_FALSE(mgr().TrStage->activeSelf()) << "the shop's stage is only there with the shop";
  mgr().OpenSkinPanel(true);
  EXPECT_TRUE(mgr().TrStage->activeSelf());
  Frames(10);
  mgr().OpenSkinPanel(false);  // turned back halfway: starts from where it is
  const float midway = mgr().TrHole->transform().localPosition().y;
  EXPECT_GT(midway, 0);
  mgr().OpenSkinPanel(true);  // and opened again before it is down
  Frames(20);
  // The interrupted closing must not switch the stage off once it has been opened again.
  EXPECT_TRUE(mgr().TrStage->activeSelf());
  EXPECT_NEAR(mgr().TrStage->transform().localPosition().y, 0, 1e-4);
  mgr().OpenSkinPanel(false);
  Frames(10);
  EXPECT_TRUE(mgr().TrStage->activeSelf()) << "seen going down";
  Frames(10);
  EXPECT_NEAR(mgr().TrHole->transform().localPosition().y, 0, 1e-4);
  // The stage is switched off only when it has reached its lowered place at -1.2; ten frames
  // earlier it was still on.
  EXPECT_NEAR(mgr().TrStage->transform().localPosition().y, -1.2f, 1e-4);
  EXPECT_FALSE(mgr().TrStage->activeSelf());
}

}  // namespace

namespace {

TEST_F(LevelHole, TheGreyScreenIsSwitchedByTheRig) {
  Boot();
  auto* grey = world->FindFirst<sinkhole::GreyShaderEffect>(true);
  ASSERT_NE(grey, nullptr);
  EXPECT_FALSE(grey->enabled());
  sinkhole::FollowCamera::ActiveCameraGrey(true);
  // The switch acts on the enabled flag of the effect component, which is off after booting.
  EXPECT_TRUE(grey->enabled());
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);  // game over switches it off
  EXPECT_FALSE(grey->enabled());
}

}  // namespace

namespace {

TEST_F(LevelHole, TheRimWearsTheSkinColour) {
  Boot();
  // Chosen before the level starts, because that is when the hole gets its skin. The green part 6B
  // is 107, so about 0.42 is expected.
  sinkhole::CommonData::UserData.CurSkinId = 102;  // FF6B6B
  StartLevel(1);
  auto* opening = hole()->TrHole->GetComponent<engine::HoleOpening>();
  ASSERT_NE(opening, nullptr);
  EXPECT_NEAR(opening->rimColor.r, 1.0f, 1e-3);
  EXPECT_NEAR(opening->rimColor.g, 0x6B / 255.0f, 1e-3);
  mgr().ChangeSkin(103);  // the menu display too
  // In a level TrHole is itself the object named BlackHole; in the menu display it has to be
  // looked up below SkinHole.
  auto* shown = mgr().SkinHole->FindChild("BlackHole")->GetComponent<engine::HoleOpening>();
  EXPECT_NEAR(shown->rimColor.g, 0xCF / 255.0f, 1e-3);
}

}  // namespace
