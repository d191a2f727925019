/*
 * Checks where objects are drawn when a picture falls between two ticks. A typical test runs one
 * frame to settle its objects, moves them, then draws a tick with a blend factor and reads the
 * drawn transforms from inside the render hook. The factor runs from the previous tick's place to
 * the latest one, so a move from 0 to 10 at 0.25 is drawn at 2.5. The settling frame matters,
 * because an object made in the same tick has no earlier place and is drawn where it is. Other
 * tests cover changes that must not be eased, such as teleports, scene loads and moves made during
 * drawing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene_object.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// A world that draws between ticks, as the window does when it falls behind.
class Interpolation : public testing_support::WorldTest {
 public:
  void SetUp() override {
    // The base SetUp has to come first, since the next line already uses the world.
    WorldTest::SetUp();
    world->interpolation().SetTracking(true);
  }
  // Runs a drawn tick at `alpha`; `look` runs while its picture is drawn.
  void DrawnTick(float alpha, const std::function<void()>& look) {
    // The factor and the hook must both be in place before Frame, which draws the picture. The
    // hook is cleared afterwards so that a later frame does not run checks meant for this one.
    world->interpolation().SetAlpha(alpha);
    world->SetRenderHook(look);
    world->Frame(1.0f / 60);
    world->SetRenderHook({});
  }
  // The matrix is stored by columns, and column 3 holds the translation.
  static Vec3 DrawnAt(const SceneObject& o) { return Vec3(o.transform().drawn().toWorld[3]); }
  static void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
};

TEST_F(Interpolation, WhatMovedIsDrawnBetweenItsLastTwoPlacesWithWhatHangsOnIt) {
  SceneObject* hole = SceneObject::Create("hole");
  SceneObject* rig = SceneObject::Create("rig", hole);
  rig->transform().SetLocalPosition({0, 25, -29});
  SceneObject* still = SceneObject::Create("still");
  still->transform().SetPosition({3, 0, 3});
  Frames(1);
  hole->transform().SetPosition({0, 0, 10});
  hole->transform().SetLocalEulerAngles({0, 90, 0});
  DrawnTick(0.25f, [&] {
    ExpectNear(DrawnAt(*hole), {0, 0, 2.5f});
    // A quarter of the quarter turn, and the rig swings with it.
    const engine::Mat4& m = hole->transform().drawn().toWorld;
    // Column 0 is where the local x axis points. A turn of t about y takes it to (cos t, 0, -sin
    // t), so the 22.5 degrees reached at 0.25 of 90 read as -22.5 here.
    EXPECT_NEAR(glm::degrees(std::atan2(m[0].z, m[0].x)), -22.5, 1e-3);
    // The rig's place is worked out from the hole's drawn matrix. Easing the rig's own world
    // position instead would cut straight across the arc it swings along.
    ExpectNear(DrawnAt(*rig), Vec3(m * engine::Vec4(0, 25, -29, 1)));
    EXPECT_TRUE(rig->transform().drawn().betweenTicks);
    // What did not move is drawn as it is.
    const auto drawn = still->transform().drawn();
    EXPECT_FALSE(drawn.betweenTicks);
    // Comparing addresses shows that an object at rest hands out its ordinary matrix itself, not
    // an equal one worked out for the picture.
    EXPECT_EQ(&drawn.toWorld, &still->transform().localToWorld());
    EXPECT_EQ(drawn.version, still->transform().worldVersion());
  });
  // At the last tick itself, as when every tick is drawn: exactly where it is.
  hole->transform().SetPosition({0, 0, 20});
  DrawnTick(1, [&] {
    EXPECT_FALSE(hole->transform().drawn().betweenTicks);
    // The comparison is exact on purpose: at a factor of 1 no rounding from a blend may creep in.
    EXPECT_EQ(DrawnAt(*hole), Vec3(0, 0, 20));
  });
}

TEST_F(Interpolation, TheDrawnVersionChangesWithEachEasedPictureAndWhenItStops) {
  SceneObject* box = SceneObject::Create("box");
  Frames(1);
  uint64_t first = 0, second = 0, still = 0;
  box->transform().SetPosition({1, 0, 0});
  DrawnTick(0.5f, [&] { first = box->transform().drawn().version; });
  box->transform().SetPosition({2, 0, 0});
  DrawnTick(0.5f, [&] { second = box->transform().drawn().version; });
  // The box did not move in this tick, so it is drawn at 2 after being drawn at 0.5 and 1.5. The
  // version must change once more, or whoever compares versions would keep the picture at 1.5.
  DrawnTick(0.5f, [&] { still = box->transform().drawn().version; });
  EXPECT_NE(first, second);
  EXPECT_NE(second, still);
  EXPECT_EQ(still, box->transform().worldVersion());
}

// Each case sends the box, at x = 60, far away in one tick in its own way;
// the picture must show it where it lands, not sweeping across the screen.
struct SnapCase {
  const char* name;
  std::function<SceneObject*(SceneObject& box, SceneObject& elsewhere)> jump;  // what to look at
};

class Snaps : public Interpolation, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snaps, ATeleportIsDrawnWhereItLands) {
  SceneObject* box = SceneObject::Create("box");
  box->transform().SetPosition({60, 0, 0});
  SceneObject* elsewhere = SceneObject::Create("elsewhere");
  elsewhere->transform().SetPosition({100, 0, 0});
  Frames(1);
  // The jump happens after the settling frame, so easing would have an old place to start from. In
  // the Teleport case, 60 to -70 at 0.3 would be drawn at 21 instead of -70.
  SceneObject* landedObject = GetParam().jump(*box, *elsewhere);
  const Vec3 landed = landedObject->transform().position();
  DrawnTick(0.3f, [&] { ExpectNear(DrawnAt(*landedObject), landed); });
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Jumps, Snaps,
                         ::testing::Values(SnapCase{"Teleport",
                                                    [](SceneObject& box, SceneObject&) {
                                                      box.transform().SetPosition({-70, 0, 0});
                                                      // Snap follows the move. SetPosition alone would be
                                                      // eased like any other movement.
                                                      box.transform().Snap();
                                                      return &box;
                                                    }},
                                           // Its old local values lie in the old parent's space.
                                           SnapCase{"NewParent",
                                                    [](SceneObject& box, SceneObject& elsewhere) {
                                                      // The old local x of 60, read under a parent at 100,
                                                      // would mean 160, a place where the box never was.
                                                      box.SetParent(&elsewhere, true);
                                                      return &box;
                                                    }},
                                           SnapCase{"SwitchedOnSomewhereElse",
                                                    [](SceneObject& box, SceneObject&) {
                                                      box.SetActive(false);
                                                      // The move is made while the box is off, so
                                                      // switching it on must not ease from where it was
                                                      // last seen.
                                                      box.transform().SetPosition({-70, 0, 0});
                                                      box.SetActive(true);
                                                      return &box;
                                                    }},
                                           SnapCase{"CreatedThisTick",
                                                    [](SceneObject&, SceneObject&) {
                                                      SceneObject* fresh = SceneObject::Create("fresh");
                                                      fresh->transform().SetPosition({-70, 0, 0});
                                                      return fresh;
                                                    }}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Interpolation, AnObjectMadeOnAMovingOneFollowsIt) {
  SceneObject* hole = SceneObject::Create("hole");
  Frames(1);
  hole->transform().SetPosition({0, 0, 8});
  SceneObject* effect = SceneObject::Create("effect", hole);
  effect->transform().SetLocalPosition({0, 1, 0});
  // The hole goes from 0 to 8 and is drawn at 4. The effect has no earlier place of its own, yet
  // it must sit on the drawn hole and not at z = 8.
  DrawnTick(0.5f, [&] { ExpectNear(DrawnAt(*effect), {0, 1, 4}); });
}

TEST_F(Interpolation, ASceneLoadDrawsEverythingWhereItIs) {
  SceneObject* kept = SceneObject::Create("kept");
  // The builder below moves this object during the load, so it has to survive the load.
  kept->MarkPersistent();
  world->SetSceneBuilder([&](engine::World&, const std::string&) {
    kept->transform().SetPosition({0, 0, 90});
  });
  Frames(1);
  world->LoadScene("city");
  Frames(1);  // the load ends this tick
  DrawnTick(0.5f, [&] { ExpectNear(DrawnAt(*kept), {0, 0, 90}); });
}

TEST_F(Interpolation, WhatIsDestroyedWhileMovingLeavesNothingBehind) {
  SceneObject* box = SceneObject::Create("box");
  SceneObject* other = SceneObject::Create("other");
  Frames(1);
  box->transform().SetPosition({5, 0, 0});
  other->transform().SetPosition({0, 0, 5});
  // The box is destroyed with a move still pending. The other object must ease properly in this
  // tick and in the next, where 5 to 6 at 0.5 gives 5.5.
  box->Destroy();
  DrawnTick(0.5f, [&] { ExpectNear(DrawnAt(*other), {0, 0, 2.5f}); });
  other->transform().SetPosition({0, 0, 6});
  DrawnTick(0.5f, [&] { ExpectNear(DrawnAt(*other), {0, 0, 5.5f}); });
}

TEST_F(Interpolation, AMoveWhileThePictureIsDrawnShowsAsItIs) {
  SceneObject* label = SceneObject::Create("label");
  Frames(1);
  label->transform().SetPosition({4, 0, 0});
  DrawnTick(0.5f, [&] {
    ExpectNear(DrawnAt(*label), {2, 0, 0});
    // The first reading is halfway from 0 to 4. A move made inside the hook ends the easing at
    // once, so the second reading is 6 and not a blend.
    label->transform().SetPosition({6, 0, 0});
    ExpectNear(DrawnAt(*label), {6, 0, 0});
  });
}

TEST_F(Interpolation, WithoutTrackingEverythingIsDrawnWhereItIs) {
  // SetUp turned tracking on. With it still on, the box would be drawn at 2.5.
  world->interpolation().SetTracking(false);
  SceneObject* box = SceneObject::Create("box");
  Frames(1);
  box->transform().SetPosition({5, 0, 0});
  DrawnTick(0.5f, [&] {
    EXPECT_FALSE(box->transform().drawn().betweenTicks);
    ExpectNear(DrawnAt(*box), {5, 0, 0});
  });
}

}  // namespace
