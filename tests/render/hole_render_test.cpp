/*
 * Draws a scene with an opening in the ground and reads pixels back to see what the opening shows,
 * hides and cuts. The tests leave out blocks and HUD, add their own objects, and then call Draw,
 * which runs one frame and returns a bitmap. PixelOf carries world points through the scene's
 * camera onto that bitmap, so the checks are placed in world units measured from the opening's
 * centre. Objects and scales have to be in place before Draw, since the bitmap does not follow
 * later changes.
 */
#include <cmath>

#include "engine/scene/camera.h"
#include "render/render_fixture.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

using HoleRenderTest = RenderTest;

// Pixel (x from the left, y from the top) where a world point shows.
engine::Vec2 PixelOf(const Scene& s, const engine::Vec3& p) {
  // Screen y grows upwards from the bottom edge while bitmap rows run down from the top, hence the
  // flip: screen y 1000 becomes row 280. The 1280 has to match the height the fixture gives its
  // offscreen picture.
  const engine::Vec3 screen = s.camera->GetComponent<engine::Camera>()->WorldToScreenPoint(p);
  return {screen.x, 1280.0f - screen.y};
}

TEST_F(HoleRenderTest, OpeningOverTheGroundIsADarkPitWithARim) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  const engine::Bitmap img = Draw("hole");
  const engine::Vec3 centre = o.holePosition;
  const engine::Vec2 mid = PixelOf(s, centre);
  // Starting 10 pixels left of and above the centre puts the 20 by 20 box around it, and the mean
  // keeps one odd pixel from deciding.
  EXPECT_LT(MeanLuma(img, static_cast<int>(mid.x) - 10, static_cast<int>(mid.y) - 10, 20, 20), 40);
  // The ground well away from the opening is bright.
  const engine::Vec2 beside = PixelOf(s, centre + engine::Vec3(3.5f, 0, 0));
  EXPECT_GT(MeanLuma(img, static_cast<int>(beside.x) - 5, static_cast<int>(beside.y) - 5, 10, 10), 170);
  // The rim ring shows the skin colour (violet: more blue than green).
  const engine::Vec2 rim = PixelOf(s, centre + engine::Vec3(o.holeRadius + 0.07f, 0, 0));
  const Rgb c = At(img, static_cast<int>(rim.x), static_cast<int>(rim.y));
  EXPECT_GT(c.b, c.g + 60);
}

TEST_F(HoleRenderTest, BlockFallingInsideThePitIsSeenAndOneUnderTheGroundIsNot) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  o.holeRadius = 1.6f;
  const Scene s = BuildTrackScene(o);
  // The box is 0.6 high and centred 0.7 down, so its top face lies 0.4 below the ground.
  const engine::Vec3 inside = o.holePosition + engine::Vec3(0, -0.7f, 0.3f);
  // Same depth, but 3.5 to the side: the box spans 3.2 to 3.8, well outside the radius of 1.6.
  const engine::Vec3 buried = o.holePosition + engine::Vec3(3.5f, -0.7f, 0);
  AddBox("Falling", inside, engine::Vec3(0.6f), Hex(0xffd166));
  AddBox("Buried", buried, engine::Vec3(0.6f), Hex(0xffd166));
  const engine::Bitmap img = Draw("hole_falling");
  const engine::Vec2 a = PixelOf(s, inside + engine::Vec3(0, 0.3f, 0));
  const Rgb seen = At(img, static_cast<int>(a.x), static_cast<int>(a.y));
  EXPECT_GT(seen.r, 120) << "the falling block's top should show inside the pit";
  // The block's colour has red 255 and blue 102, a gap of 153, so 60 leaves room for shading.
  EXPECT_LT(seen.b, seen.r - 60);
  const engine::Vec2 b = PixelOf(s, buried + engine::Vec3(0, 0.3f, 0));
  const Rgb hidden = At(img, static_cast<int>(b.x), static_cast<int>(b.y));
  // The block's own blue is 102, so a value above 200 has to come from the ground.
  EXPECT_GT(hidden.b, 200) << "the ground covers a block below it";
}

TEST_F(HoleRenderTest, OpeningFollowsItsObjectsScaleAndCutsOnlyTheGround) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  // The options keep the unscaled radius, so the drawn opening now reaches 2 * o.holeRadius.
  s.hole->transform().SetLocalScale(2.0f);
  // A block standing on the ground over the opening's edge stays whole.
  const engine::Vec3 standing = o.holePosition + engine::Vec3(0, 1.0f, -o.holeRadius * 2);
  AddBox("Standing", standing, engine::Vec3(0.8f, 2.0f, 0.8f), Hex(0xf72585));
  const engine::Bitmap img = Draw("hole_scaled");
  // Twice the radius: a point 1.5 radii out is inside the opening now.
  const engine::Vec2 p = PixelOf(s, o.holePosition + engine::Vec3(o.holeRadius * 1.5f, 0, 0));
  EXPECT_LT(MeanLuma(img, static_cast<int>(p.x) - 3, static_cast<int>(p.y) - 3, 6, 6), 40);
  // Sampled 1.5 above the base, where a block cut along with the ground would no longer show its
  // pink.
  const engine::Vec2 q = PixelOf(s, standing + engine::Vec3(0, 0.5f, 0));
  const Rgb c = At(img, static_cast<int>(q.x), static_cast<int>(q.y));
  EXPECT_GT(c.r, 150);
  EXPECT_GT(c.r, c.g + 60);
}

TEST_F(HoleRenderTest, WhatLiesOnTheGroundIsCutLikeTheGroundAndTheRimLiesOverIt) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  o.holeRadius = 1.6f;
  const Scene s = BuildTrackScene(o);
  // A yellow stripe painted across the opening, a little above the ground.
  const engine::Vec3 stripeAt = o.holePosition + engine::Vec3(0, 0.01f, 0);
  // Five radii make the stripe 8 units long, 4 to either side, so it passes beneath all the points
  // sampled below. Half its 0.02 thickness equals its lift of 0.01, which rests it on the ground.
  engine::MeshRenderer* paint = AddBox("Stripe", stripeAt, {5 * o.holeRadius, 0.02f, 1.2f}, Hex(0xffd166));
  // This component is what has the stripe cut with the ground; the standing block of the scaled
  // test lacks it and stays whole.
  paint->object().AddComponent<engine::GroundSurface>();
  paint->castShadows = false;
  const engine::Bitmap img = Draw("hole_paint");
  const auto colour = [&](const engine::Vec3& at) {
    const engine::Vec2 p = PixelOf(s, o.holePosition + at);
    return At(img, static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // With a radius of 1.6 these are 0, 0.8 and -1.28: all within the opening and all yellow if the
  // stripe were left uncut.
  for (const float x : {0.0f, 0.5f * o.holeRadius, -0.8f * o.holeRadius}) {
    EXPECT_LT(Luma(colour({x, 0, 0})), 40) << "the pit, not the stripe, at " << x;
  }
  for (const float x : {1.0f, -1.0f}) {
    const Rgb rim = colour({x * (o.holeRadius + 0.06f), 0, 0});
    EXPECT_GT(rim.b, rim.g + 60) << "the rim over the stripe at " << x;
    const Rgb stripe = colour({x * 2 * o.holeRadius, 0, 0});
    EXPECT_GT(stripe.r, stripe.b + 60) << "the stripe beyond the rim at " << x;
  }
  // Where the rim meets the pit no speck of ground or stripe shows through.
  int specks = 0;
  // Quarter-degree steps at four radii, 1.552 to 1.616, give 5760 samples about 0.007 units apart
  // along the edge, close enough to catch thin gaps.
  for (int i = 0; i < 1440; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 1440;
    for (const float share : {0.97f, 0.985f, 1.0f, 1.01f}) {
      const float r = o.holeRadius * share;
      // The comparison adds 1 for a bright sample. Plain stripe yellow has a luma of about 211, so
      // it would count.
      specks += Luma(colour({r * std::cos(a), 0, r * std::sin(a)})) > 180;
    }
  }
  EXPECT_EQ(specks, 0);
}

TEST_F(HoleRenderTest, APictureLyingOnTheGroundIsCutLikeTheGround) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  o.holeRadius = 1.6f;
  const Scene s = BuildTrackScene(o);
  // A yellow picture on a canvas laid flat across the opening, as a trail's marks lie.
  engine::SceneObject* mat = engine::SceneObject::Create("Mat");
  mat->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  // The canvas has to be added first: this test adds no RectTransform to the mat itself, yet uses
  // one here.
  mat->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 120});
  mat->transform().SetPosition(o.holePosition + engine::Vec3(0, 0.05f, 0));
  mat->transform().SetEulerAngles({90, 0, 0});
  // At 0.01 the 400 by 120 canvas measures 4 by 1.2 world units, so it reaches 2.0 to either side
  // of the centre.
  mat->transform().SetLocalScale(0.01f);
  // The component sits on the canvas object, and the picture, a child of it, has to be cut as
  // well.
  mat->AddComponent<engine::GroundSurface>();
  engine::SceneObject* picture = AddUi("Picture", mat, {0.5f, 0.5f}, {0, 0}, {400, 120});
  picture->AddComponent<engine::Image>()->color = Hex(0xffd166);
  const engine::Bitmap img = Draw("hole_picture");
  const auto colour = [&](float x) {
    const engine::Vec2 p = PixelOf(s, o.holePosition + engine::Vec3(x, 0, 0));
    return At(img, static_cast<int>(p.x), static_cast<int>(p.y));
  };
  for (const float x : {0.0f, 0.5f * o.holeRadius, -0.8f * o.holeRadius}) {
    EXPECT_LT(Luma(colour(x)), 40) << "the pit, not the picture, at " << x;
  }
  for (const float side : {1.0f, -1.0f}) {
    const Rgb rim = colour(side * (o.holeRadius + 0.06f));
    EXPECT_GT(rim.b, rim.g + 60) << "the rim over the picture at " << side;
    // 1.6 + 0.3 = 1.9 is past the rim but still within the picture's half width of 2.0.
    const Rgb picture = colour(side * (o.holeRadius + 0.3f));
    EXPECT_GT(picture.r, picture.b + 60) << "the picture beyond the rim at " << side;
  }
}

}  // namespace
}  // namespace render_test
