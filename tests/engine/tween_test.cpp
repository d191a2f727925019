/*
 * Checks easing curves by value and tweens by their effect on objects over simulated frames. A
 * tween is created with a target and a duration, adjusted through chained calls, and then driven
 * by Frames at 60 per second, so tests stop at a known fraction of its run and compare the
 * property. Finished, killed or orphaned tweens must also leave the world's active count.
 */
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "support/world_fixture.h"

namespace {

using engine::Ease;
using engine::SceneObject;
using engine::Vec3;

// Expected curve values at a quarter and at half of the run. InQuad, for example, gives 0.25 *
// 0.25 = 0.0625, and the Back curves go below 0 or above 1 on purpose.
struct EaseCase {
  Ease ease;
  float atQuarter;
  float atHalf;
};

// Reference values of the standard curves.
const EaseCase kEases[] = {
    {Ease::Linear, 0.25f, 0.5f},      {Ease::InQuad, 0.0625f, 0.25f},   {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},  {Ease::InCirc, 0.031754f, 0.133975f}, {Ease::OutCirc, 0.661438f, 0.866025f},
    {Ease::InOutCirc, 0.066987f, 0.5f}, {Ease::InExpo, 0.005524f, 0.03125f}, {Ease::OutExpo, 0.823223f, 0.96875f},
    {Ease::InOutExpo, 0.015625f, 0.5f}, {Ease::InSine, 0.076120f, 0.292893f}, {Ease::OutSine, 0.382683f, 0.707107f},
    {Ease::InBack, -0.064137f, -0.087698f}, {Ease::OutBack, 0.817500f, 1.087698f},
};

class Easing : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Easing, EndsAndMidpoints) {
  const auto& c = GetParam();
  // The ends are held to a tighter limit than the middle. The bare exponential formula gives
  // 2^-10, about 0.001, at 0 and would fail, so those curves have to hit their ends exactly.
  EXPECT_NEAR(engine::Evaluate(c.ease, 0), 0, 1e-5) << engine::EaseName(c.ease);
  EXPECT_NEAR(engine::Evaluate(c.ease, 1), 1, 1e-5) << engine::EaseName(c.ease);
  EXPECT_NEAR(engine::Evaluate(c.ease, 0.25f), c.atQuarter, 2e-4) << engine::EaseName(c.ease);
  EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.atHalf, 2e-4) << engine::EaseName(c.ease);
  // Names must survive the round trip through text; they also serve as the test names below.
  EXPECT_EQ(engine::ParseEase(engine::EaseName(c.ease)), c.ease);
}

INSTANTIATE_TEST_SUITE_P(All, Easing, ::testing::ValuesIn(kEases),
                         [](const auto& info) { return std::string(engine::EaseName(info.param.ease)); });

class Tweens : public testing_support::WorldTest {};

TEST_F(Tweens, MovesWithTheDefaultEaseAndCompletesOnce) {
  SceneObject* o = SceneObject::Create("o");
  int done = 0;
  // No ease is set, so the default applies: OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, which
  // puts x at 7.5 and not at 5.
  engine::tween::LocalMove(*o, {10, 0, 0}, 1.0f).OnComplete([&] { ++done; });
  Frames(30);
  EXPECT_NEAR(o->transform().localPosition().x, 7.5f, 0.05f);  // OutQuad at 0.5
  Frames(30);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 10);
  EXPECT_EQ(done, 1);
  Frames(30);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(world->tweens().activeCount(), 0u);
}

TEST_F(Tweens, DelayStartsFromTheValueAtStart) {
  SceneObject* o = SceneObject::Create("o");
  engine::tween::LocalMove(*o, {0, 4, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(15);
  // The tween must read its start value when the delay ends. Halfway from 2 to 4 is 3; a start of
  // 0 remembered from creation would give 2.
  o->transform().SetLocalPosition({0, 2, 0});  // moved during the delay
  Frames(15);
  Frames(15);
  EXPECT_NEAR(o->transform().localPosition().y, 3, 0.05f);
}

TEST_F(Tweens, LoopsRestartAndYoyo) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  int aDone = 0;
  // Completion is reported once after both runs, not after each. With restart the object ends at
  // the target value, with yoyo back where it began.
  engine::tween::Scale(*a, 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++aDone; });
  engine::tween::LocalMove(*b, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, engine::LoopType::Yoyo);
  Frames(45);  // restart loop halfway through its second run; yoyo halfway back
  EXPECT_NEAR(a->transform().localScale().x, 1.5f, 0.05f);
  EXPECT_NEAR(b->transform().localPosition().x, 0.5f, 0.05f);
  Frames(20);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 2);
  EXPECT_NEAR(b->transform().localPosition().x, 0, 1e-5);
  EXPECT_EQ(aDone, 1);

  SceneObject* c = SceneObject::Create("c");
  engine::tween::LocalMove(*c, {1, 0, 0}, 0.25f).SetLoops(-1, engine::LoopType::Yoyo);
  // Ten seconds cover 40 runs of 0.25 s, and a loop count of -1 must still keep the tween alive.
  Frames(600);
  EXPECT_EQ(world->tweens().activeCount(), 1u);
}

TEST_F(Tweens, KillAndDeathWithTheTarget) {
  SceneObject* o = SceneObject::Create("o");
  int done = 0;
  engine::tween::LocalMove(*o, {8, 0, 0}, 1).OnComplete([&] { ++done; });
  engine::tween::LocalRotate(*o, {0, 90, 0}, 1);
  Frames(10);
  // Passing true finishes the tweens first: both properties jump to their targets and the
  // completion callback runs. The result is the number of tweens killed.
  EXPECT_EQ(engine::tween::Kill(*o, true), 2);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 8);
  EXPECT_NEAR(o->transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(done, 1);

  SceneObject* gone = SceneObject::Create("gone");
  bool called = false;
  engine::tween::Move(*gone, {1, 1, 1}, 1).OnComplete([&] { called = true; });
  gone->Destroy();
  // Longer than the tween's full second, so a callback that outlived its target would have fired
  // by now.
  Frames(90);
  EXPECT_FALSE(called);
  EXPECT_EQ(world->tweens().activeCount(), 0u);
}

TEST_F(Tweens, ColourTargetsFade) {
  struct Paint : engine::Component, engine::ColorTarget {
    engine::Color c{1, 0, 0, 1};
    engine::Color GetColor() const override { return c; }
    void SetColor(const engine::Color& v) override { c = v; }
  };
  auto* p = SceneObject::Create("p")->AddComponent<Paint>();
  engine::tween::Fade(*p, 0, 0.5f).SetEase(Ease::Linear);
  // The delay keeps this tween from starting until the fade has finished, so the two never write
  // the colour at the same time. It then runs from red to blue with alpha already at 0.
  engine::tween::Color(*p, {0, 0, 1, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f);
  Frames(15);
  EXPECT_NEAR(p->c.a, 0.5f, 0.05f);
  Frames(75);  // 1.5 s: the colour tween is halfway after its delay
  EXPECT_NEAR(p->c.b, 0.5f, 0.05f);
  EXPECT_NEAR(p->c.r, 0.5f, 0.05f);
}

}  // namespace
