/*
 * Steps a simulated world and checks which picture or child the animation components show, and
 * when. The tests run at 60 frames a second, so 6 frames are 0.1 s and 30 are half a second. An
 * unqualified Frames builds an object with child frames, while WorldTest::Frames lets time pass.
 * The sprite tests also write numbered pictures into temporary assets and read back what the image
 * shows. The text gradient needs no world: it is called directly on a list of vertices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/image.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/animation/effect_animation.h"
#include "presentation/animation/s_frame_animation.h"
#include "presentation/animation/s_text_gradient.h"
#include "presentation/animation/sprite_animation.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using sinkhole::AnimationType;

class AnimationTest : public testing_support::WorldTest {
 public:
  // An object with `n` children, as frames.
  SceneObject* Frames(int n, const std::string& name = "Effect") {
    SceneObject* o = SceneObject::Create(name);
    for (int i = 0; i < n; ++i) SceneObject::Create("F" + std::to_string(i), o);
    return o;
  }
  static int Shown(SceneObject* o) {
    int shown = -1, count = 0;
    for (int i = 0; i < o->childCount(); ++i) {
      if (o->child(i)->activeSelf()) {
        shown = i;
        ++count;
      }
    }
    // Gives the index only when exactly one child is active. Otherwise the result is negative and
    // tells how many were: none gives -1, two give -3.
    return count == 1 ? shown : -1 - count;
  }
  using WorldTest::Frames;
};

TEST_F(AnimationTest, EffectAnimationOnceStepsThroughTheChildrenAndStaysOnTheLast) {
  SceneObject* o = Frames(4);
  auto* a = o->AddComponent<sinkhole::EffectAnimation>();
  a->animationType = AnimationType::Once;
  // Sampled before any frame has run, so the first 0 proves that adding the component already
  // leaves only the first child showing.
  std::vector<int> seen = {Shown(o)};
  for (int step = 0; step < 6; ++step) {
    WorldTest::Frames(6);  // 0.1 s
    seen.push_back(Shown(o));
  }
  // One sample at the start plus six steps make seven entries; the last three steps stay on child
  // 3.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 3, 3, 3}));
  a->SetEnabled(false);
  EXPECT_EQ(Shown(o), 0);
  EXPECT_EQ(a->CurFrame, 0);
}

TEST_F(AnimationTest, EffectAnimationLoopWrapsAndRestartsWhenEnabledAgain) {
  SceneObject* o = Frames(3);
  o->AddComponent<sinkhole::EffectAnimation>();
  std::vector<int> seen;
  for (int step = 0; step < 5; ++step) {
    WorldTest::Frames(6);
    seen.push_back(Shown(o));
  }
  // The type is left at its default here, which loops. The first sample comes after a step, so the
  // list begins at 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2}));
  // Child 2 was showing, so finding 0 afterwards means the animation was reset and not merely
  // resumed.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(Shown(o), 0);
  WorldTest::Frames(6);
  EXPECT_EQ(Shown(o), 1);
}

TEST_F(AnimationTest, EffectAnimationWithoutChildrenDoesNothing) {
  SceneObject* o = Frames(0);
  auto* a = o->AddComponent<sinkhole::EffectAnimation>();
  a->animationType = AnimationType::Once;
  WorldTest::Frames(30);
  // The counter still moves on to 1 with nothing to show, and half a second takes it no further.
  EXPECT_EQ(a->CurFrame, 1);
}

TEST_F(AnimationTest, FrameAnimationShowsEachImageForHalfASecondInALoop) {
  SceneObject* o = SceneObject::Create("Anim");
  for (int i = 0; i < 3; ++i) SceneObject::Create("Img" + std::to_string(i), o)->AddComponent<engine::Image>();
  // An inactive image is not a frame.
  SceneObject* off = SceneObject::Create("Off", o);
  off->AddComponent<engine::Image>();
  off->SetActive(false);
  auto* a = o->AddComponent<sinkhole::SFrameAnimation>();
  // The images are collected once the component has run, so the list is read only after a frame.
  WorldTest::Frames(1);
  ASSERT_EQ(a->Images.size(), 3u);
  EXPECT_EQ(Shown(o), 0);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    WorldTest::Frames(30);
    seen.push_back(Shown(o));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

class SpriteAnimationTest : public AnimationTest {
 public:
  void SetUp() override {
    AnimationTest::SetUp();
    // Pictures "1" to "4", each of its own size, and a text named "5".
    for (int i = 1; i <= 4; ++i) {
      // Sizes differ so that the rectangle reveals which picture is showing: number 2 is 20 by 10.
      engine::Bitmap img(10 * i, 5 * i);
      const auto png = engine::EncodePng(img);
      assets.Write("Anim/Boom/" + std::to_string(i) + ".png", std::string(png->begin(), png->end()));
    }
    assets.Write("Anim/Boom/5.txt", "not a picture");
    o = SceneObject::Create("Boom");
    o->AddComponent<engine::RectTransform>();
    image = o->AddComponent<engine::Image>();
    anim = o->AddComponent<sinkhole::SpriteAnimation>();
  }
  std::string Frame() const {
    const std::string& s = image->sprite;
    // Keeps what follows the last slash, so "Anim/Boom/3" gives "3". Without a slash, rfind gives
    // npos, and adding 1 wraps it to 0, which keeps the whole name.
    return s.empty() ? "-" : s.substr(s.rfind('/') + 1);
  }
  testing_support::TempAssets assets;
  SceneObject* o = nullptr;
  engine::Image* image = nullptr;
  sinkhole::SpriteAnimation* anim = nullptr;
};

TEST_F(SpriteAnimationTest, PlaysTheNumberedPicturesForItsTimeThenReportsOnce) {
  int finished = 0;
  anim->count = 4;
  anim->Set("Anim/Boom", 1.0f, 0.1f, [&] { ++finished; });
  anim->Play();
  std::vector<std::string> frames = {Frame()};
  // 90 frames are 1.5 s, longer than the 1.0 s of play, so a second report or a further picture
  // would be noticed.
  for (int i = 0; i < 90; ++i) {
    WorldTest::Frames(1);
    if (Frame() != frames.back()) frames.push_back(Frame());
  }
  // 1.0 s at 0.1 s a picture makes ten pictures: the four run through twice, then "1" and "2".
  EXPECT_EQ(frames, (std::vector<std::string>{"1", "2", "3", "4", "1", "2", "3", "4", "1", "2"}));
  EXPECT_EQ(finished, 1);
  // The image takes the picture's own size.
  EXPECT_EQ(image->rectTransform().rect().width, 20);
  EXPECT_EQ(image->rectTransform().rect().height, 10);
}

TEST_F(SpriteAnimationTest, GetSpriteFindsPicturesOnlyAndCountZeroRepeatsTheFirst) {
  anim->Set("Anim/Boom", 10.0f, 0.1f, {});
  EXPECT_TRUE(anim->GetSprite("3"));
  EXPECT_FALSE(anim->GetSprite("5"));  // a text asset of that name
  EXPECT_FALSE(anim->GetSprite("9"));
  anim->Play();
  WorldTest::Frames(30);
  EXPECT_EQ(Frame(), "1");
  EXPECT_EQ(anim->_cnt, 1);
}

TEST_F(SpriteAnimationTest, TemplateSetPathStartsPlayingWhenItStarts) {
  // The fields are filled in directly, with no call to Set or Play, so the start of the component
  // has to begin the playing.
  anim->ResPath = "Anim/Boom";
  anim->count = 4;
  anim->JiangeTime = 0.1f;
  anim->DelayTime = 5;
  EXPECT_EQ(Frame(), "-");
  WorldTest::Frames(1);
  // The folder's list counts the text as well as the four pictures.
  EXPECT_EQ(anim->_objs.size(), 5u);
  EXPECT_EQ(Frame(), "1");
}

TEST(TextGradient, BlendsFromBottomColourToTopColourByHeight) {
  sinkhole::STextGradient g;
  std::vector<engine::UiColoredVertex> v = {
      {{0, -10}, {0.3f, 0.3f, 0.3f, 1}}, {{0, 30}, {}}, {{5, 10}, {}}, {{9, 30}, {}}};
  // Heights run from -10 to 30, so the vertex at 10 lies at (10 + 10) / 40 = 0.5. Neither x nor
  // the colour a vertex had before plays a part.
  g.ModifyMesh(v);
  EXPECT_EQ(v[0].color, (engine::Color{0, 0, 0, 1}));  // bottom edge: black
  EXPECT_EQ(v[1].color, (engine::Color{1, 1, 1, 1}));  // top edge: white
  EXPECT_NEAR(v[2].color.r, 0.5f, 1e-6);
  EXPECT_EQ(v[3].color, v[1].color);
  std::vector<engine::UiColoredVertex> none;
  g.ModifyMesh(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
