/*
 * Tests the floating text fader in two parts: the spread of its start offsets, as a plain function
 * of a counter, and its timeline of pop, hold and fade in a simulated world. The fader sits on the
 * root and scales it, but moves and fades only the label below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "presentation/ui_anim/float_fade.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;

class FloatFadeTest : public testing_support::WorldTest {
 public:
  // A floating text as the template makes it: the fader on the root, the
  // label below.
  sinkhole::FloatFade* Spawn(engine::Image** label) {
    SceneObject* root = SceneObject::Create("FlapText");
    SceneObject* text = SceneObject::Create("Text", root);
    *label = text->AddComponent<engine::Image>();
    return root->AddComponent<sinkhole::FloatFade>();
  }
};

TEST(FloatFadeOffsets, SuccessiveCopiesStartApartAndSpreadOverBothSides) {
  std::vector<float> seen;
  for (unsigned n = 0; n < 40; ++n) {
    const engine::Vec2 at = sinkhole::FloatFade::Offset(n);
    ASSERT_GE(at.x, -1.0f);
    ASSERT_LT(at.x, 1.0f);
    ASSERT_GE(at.y, 0.0f);
    ASSERT_LT(at.y, 1.0f);
    if (n > 0) {
      // The range is 2 wide, so neighbours are at least a fifth of it apart.
      EXPECT_GT(std::abs(at.x - seen.back()), 0.4f) << n;
    }
    seen.push_back(at.x);
  }
  EXPECT_LT(*std::min_element(seen.begin(), seen.end()), -0.9f);
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.9f);
}

TEST_F(FloatFadeTest, PopsInFadesOutAndMovesOnlyItsText) {
  engine::Image* label = nullptr;
  sinkhole::FloatFade* fade = Spawn(&label);
  label->color.a = 0.8f;  // the template's own alpha is where it fades from
  Frames(1);
  SceneObject& root = fade->object();
  EXPECT_EQ(root.transform().localPosition(), engine::Vec3(0, 0, 0)) << "the screen's tween owns the root";
  EXPECT_GT(root.transform().localScale().x, 1.0f);
  Frames(5);  // 0.1 s: the pop is over, the text still solid
  EXPECT_FLOAT_EQ(root.transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(label->color.a, 0.8f);
  // Frames add up: 1 + 5 + 12 = 18, which is 0.3 s at 60 a second. The next 12 end the fade at 0.5
  // s.
  Frames(12);  // 0.3 s: fading
  EXPECT_GT(label->color.a, 0.05f);
  EXPECT_LT(label->color.a, 0.55f);
  Frames(12);
  EXPECT_FLOAT_EQ(label->color.a, 0.0f);
  const engine::Vec3 at = label->object().transform().localPosition();
  // The sideways shift may go either way, while the rise only goes up.
  EXPECT_LE(std::abs(at.x), fade->spread);
  EXPECT_GE(at.y, 0.0f);
  EXPECT_LE(at.y, fade->rise);
}

}  // namespace
