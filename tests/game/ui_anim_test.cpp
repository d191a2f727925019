/*
 * Steps UI animations through simulated time and reads positions, scales and active flags at
 * chosen moments. The coin burst starts when its object is activated, so its fields are filled in
 * while it is inactive. The AnimMgr recipes act directly on a transform, and a shared counter
 * shows that each finishing callback ran once. The button test runs the same press and release
 * against two component classes through their common base.
 */
#include <glm/glm.hpp>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/ui_anim/anim_mgr.h"
#include "presentation/ui_anim/button_anim.h"
#include "presentation/ui_anim/coin_screen_anim.h"
#include "screens_fixture.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using sinkhole::AnimMgr;
using sinkhole::CoinScreenAnim;

class UiAnim : public testing_support::WorldTest {};

// Distance of p from the line through a and b.
float OffLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  // The cross product with a unit direction has the length of the perpendicular offset. The points
  // a and b must differ, or there is no direction to normalise.
  return glm::length(glm::cross(p - a, glm::normalize(b - a)));
}

TEST_F(UiAnim, CoinsBurstToTheTargetInOneLineWithoutScatterAndRestartWhenShownAgain) {
  SceneObject* target = SceneObject::Create("Counter");
  target->transform().SetPosition({10, 4, 0});
  SceneObject* burst = SceneObject::Create("CoinAnim");
  // Must be inactive before the component is added, since activation starts the burst and the
  // target and offsets have to be set by then.
  burst->SetActive(false);
  std::vector<SceneObject*> coins;
  for (int i = 0; i < 10; ++i) {
    coins.push_back(SceneObject::Create("Coin", burst));
    coins.back()->SetActive(false);
  }
  auto* anim = burst->AddComponent<CoinScreenAnim>();
  anim->TrTarget = target;
  // Without scatter the middle point is exactly halfway, (10, 4, 0) / 2 = (5, 2, 0), so the path
  // through it is a straight line.
  anim->_offsetX = anim->_offsetY = 0;
  burst->SetActive(true);
  EXPECT_EQ(anim->TmpCoinPoint, Vec3(5, 2, 0));
  for (SceneObject* c : coins) EXPECT_TRUE(c->activeSelf());
  for (int step = 0; step < 12; ++step) {
    Seconds(0.1);
    for (SceneObject* c : coins) {
      if (!c->activeSelf()) continue;
      EXPECT_LT(OffLine(c->transform().position(), {0, 0, 0}, {10, 4, 0}), 1e-3);
    }
  }
  Seconds(0.7);  // the last coin lands about 1.7 s after the start
  for (SceneObject* c : coins) {
    EXPECT_FALSE(c->activeSelf());
    EXPECT_LT(glm::length(c->transform().position() - Vec3(10, 4, 0)), 1e-3);
  }

  // Shown again midway through a burst: everything starts over from here.
  burst->SetActive(false);
  burst->SetActive(true);
  // Long enough for the first burst to be under way. The restart has to put every coin back at its
  // origin and drop the movements still pending.
  Seconds(0.35);
  burst->SetActive(false);
  burst->SetActive(true);
  for (SceneObject* c : coins) {
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(c->transform().localPosition(), Vec3(0));
  }
  Seconds(0.05);  // nothing of the first burst moves a coin early
  for (SceneObject* c : coins) EXPECT_EQ(c->transform().localPosition(), Vec3(0));
}

TEST_F(UiAnim, RecipesScaleFlashAndPulse) {
  SceneObject* o = SceneObject::Create("Target");
  engine::Transform& t = o->transform();
  int done = 0;
  // The time given covers both halves: scale 2 is reached at 0.5 s and scale 1 again at 1 s. The
  // second reading, at 1.05 s, is just past the end.
  AnimMgr::EnlargeAndShrink(t, 2, 1, [&] { ++done; });
  EXPECT_FLOAT_EQ(t.localScale().x, 1);
  Seconds(0.5);
  EXPECT_NEAR(t.localScale().x, 2, 0.05);
  Seconds(0.55);
  EXPECT_NEAR(t.localScale().x, 1, 1e-4);
  EXPECT_EQ(done, 1);

  AnimMgr::Enlarge(t, 3, 0.4f, [&] { ++done; });
  EXPECT_FLOAT_EQ(t.localScale().x, 0);
  Seconds(0.45);
  EXPECT_NEAR(t.localScale().x, 3, 1e-4);
  EXPECT_EQ(done, 2);

  // The readings at 0.25, 1.15 and 1.45 s fit 0.2 s of growing, 1 s of holding and 0.2 s of
  // shrinking, so the 0.4 s is shared by both movements.
  AnimMgr::EnlargeAndCancleByOver(t, 2, 0.4f, 1, [&] { ++done; });
  Seconds(0.25);
  EXPECT_NEAR(t.localScale().x, 2, 1e-3);
  Seconds(0.9);
  EXPECT_NEAR(t.localScale().x, 2, 1e-3);  // held
  Seconds(0.3);
  EXPECT_NEAR(t.localScale().x, 0, 1e-4);
  EXPECT_EQ(done, 3);

  o->SetActive(false);
  // The call itself has to activate the object. The whole run takes 0.4 + 0.5 = 0.9 s, which falls
  // between the checks at 0.8 and 1.0 s.
  AnimMgr::ShowAndHideByOver(t, 0.4f, 0.5f, [&] { ++done; });
  EXPECT_TRUE(o->activeSelf());
  Seconds(0.8);
  EXPECT_TRUE(o->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(done, 4);
}

// The readings fall at 2.9, 3.25, 4.55, 7.35 and 7.75 s. With a 3 s pause and six runs of 0.25 s,
// the pulse peaks first at 3.25 s, is home at 4.5 s and rests until 7.5 s. The starting scale of 5
// is replaced by 1 at once.
TEST_F(UiAnim, LoopsPulseAfterTheirPauseForEver) {
  SceneObject* pulse = SceneObject::Create("Pulse");
  SceneObject* swing = SceneObject::Create("Swing");
  pulse->transform().SetLocalScale(5);
  AnimMgr::ScaleTimeLoops(pulse->transform(), 1.5f, 0.25f);
  AnimMgr::RotateLoops(swing->transform(), 30, 0.25f);
  EXPECT_FLOAT_EQ(pulse->transform().localScale().x, 1);
  Seconds(2.9);
  EXPECT_FLOAT_EQ(pulse->transform().localScale().x, 1);  // the 3 s pause
  EXPECT_NEAR(swing->transform().localEulerAngles().z, 0, 1e-3);
  Seconds(0.35);
  EXPECT_NEAR(pulse->transform().localScale().x, 1.5, 0.02);
  EXPECT_NEAR(swing->transform().localEulerAngles().z, 30, 0.5);
  Seconds(1.3);  // six runs there and back: home again, then the pause again
  EXPECT_NEAR(pulse->transform().localScale().x, 1, 0.02);
  Seconds(2.8);
  EXPECT_NEAR(pulse->transform().localScale().x, 1, 0.02);
  Seconds(0.4);  // 3 + 1.5 + 3 + 0.25 s: the next pulse is up
  EXPECT_NEAR(pulse->transform().localScale().x, 1.5, 0.05);
}

TEST_F(UiAnim, ThePlainPulseNeverPauses) {
  SceneObject* beat = SceneObject::Create("Beat");
  AnimMgr::ScaleLoops(beat->transform(), 2, 0.5f);
  // Each run lasts 0.5 s, so odd counts end at the peak of 2 and even counts back at 1. A pause
  // anywhere would shift the later readings.
  for (int half = 1; half <= 8; ++half) {
    Seconds(0.5);
    EXPECT_NEAR(beat->transform().localScale().x, half % 2 ? 2 : 1, 0.02) << half;
  }
}

// The parameter chooses the class under test: true for the one in sinkhole, false for the one in
// vorn.
class ButtonPress : public testing_support::ScreensTest, public ::testing::WithParamInterface<bool> {};

// Both copies of the press shift behave the same.
TEST_P(ButtonPress, PressingShiftsTheImageAndReleasingPutsItBack) {
  BootToMenu();
  SceneObject* btn = SceneObject::Create("Btn_Pressable", &vorn::PanelRoot::PopPanel()->object());
  btn->AddComponent<engine::RectTransform>()->SetSize({200, 100});
  btn->AddComponent<engine::Image>();
  SceneObject* face = SceneObject::Create("Face", btn);
  face->AddComponent<engine::RectTransform>()->SetSize({200, 100});
  face->transform().SetLocalPosition({0, 6, 0});
  sinkhole::ButtonPressShift* shift = nullptr;
  if (GetParam()) {
    shift = btn->AddComponent<sinkhole::ButtonAnim>();
  } else {
    shift = btn->AddComponent<vorn::ButtonAnim>();
  }
  shift->MoveImg = face;
  shift->TargetPosition = {0, -4, 0};
  // The component records the face's start position during this frame, so the face must already be
  // in place. Later moves don't change the record.
  Frames(1);
  EXPECT_EQ(shift->StartPosition, Vec3(0, 6, 0));
  face->transform().SetLocalPosition({0, 9, 0});  // moved by someone else meanwhile
  ASSERT_TRUE(Pointer().Press("Btn_Pressable"));
  RunPointer();
  // The target is an absolute local position, not an offset: from y = 9 the face goes to -4, not
  // to 5. Releasing returns it to the recorded 6, not to 9.
  EXPECT_EQ(face->transform().localPosition(), Vec3(0, -4, 0));
  ASSERT_TRUE(Pointer().Release("Btn_Pressable"));
  RunPointer();
  EXPECT_EQ(face->transform().localPosition(), Vec3(0, 6, 0));
}

// Bool() runs the test once with false and once with true, and the function turns the value into a
// readable suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(Copies, ButtonPress, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Game" : "Framework"; });

}  // namespace
