#include <cstdlib>
#include <functional>

#include "render/render_fixture.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

// Pictures taken between two ticks, as the window takes them when it draws
// less often than the game ticks.
class InterpolationRenderTest : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    SceneOptions o;
    o.blocks = 0;
    o.hud = false;
    o.holePosition = {-3, 0, 10};
    scene = BuildTrackScene(o);
    block = &AddBox("Runner", {-3, 0.75f, 16}, engine::Vec3(1.5f), Hex(0xe63946))->object();
    world->interpolation().SetTracking(true);
    Frames(1);
  }
  // Runs a tick whose picture is taken `alpha` of the way from the previous one.
  engine::Bitmap DrawBetween(float alpha, const std::string& name) {
    world->interpolation().SetAlpha(alpha);
    engine::Bitmap picture;
    world->SetRenderHook([&] { picture = offscreen->Draw(*world); });
    Frames(1);
    world->SetRenderHook({});
    if (const char* out = std::getenv("SINKHOLE_RENDER_OUT"); out && *out) {
      engine::WritePng(std::string(out) + "/" + name + ".png", picture);
    }
    return picture;
  }
  // Mean column of the pixels that `is` picks; -1 when there are none.
  static double MeanX(const engine::Bitmap& img, const std::function<bool(const Rgb&)>& is) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height; y += 2) {
      for (int x = 0; x < img.width; ++x) {
        if (!is(At(img, x, y))) continue;
        sum += x;
        ++n;
      }
    }
    return n > 50 ? sum / n : -1;
  }
  static bool Red(const Rgb& c) { return c.r > 150 && c.g < 90 && c.b < 90; }
  static bool Pit(const Rgb& c) { return Luma(c) < 25; }
  void Place(float blockX, float holeX) {
    block->transform().SetPosition({blockX, 0.75f, 16});
    scene.hole->transform().SetPosition({holeX, 0, 10});
  }

  Scene scene;
  engine::SceneObject* block = nullptr;
};

TEST_F(InterpolationRenderTest, WhatMovesIsDrawnWhereItIsAtTheMomentDrawn) {
  Place(0, 0);
  const engine::Bitmap middle = DrawBetween(1, "between_reference");
  const double blockMiddle = MeanX(middle, Red), pitMiddle = MeanX(middle, Pit);
  ASSERT_GT(blockMiddle, 0);
  ASSERT_GT(pitMiddle, 0);
  Place(-3, -3);
  DrawBetween(1, "between_left");
  Place(3, 3);
  const engine::Bitmap between = DrawBetween(0.5f, "between_half");
  EXPECT_NEAR(MeanX(between, Red), blockMiddle, 3);
  EXPECT_NEAR(MeanX(between, Pit), pitMiddle, 3);
  // At the tick itself, where it is.
  const engine::Bitmap right = DrawBetween(1, "between_right");
  EXPECT_GT(MeanX(right, Red), blockMiddle + 60);
  // A teleport is drawn where it lands, not half way.
  Place(-3, -3);
  block->transform().Snap();
  scene.hole->transform().Snap();
  const engine::Bitmap jumped = DrawBetween(0.5f, "between_teleport");
  EXPECT_LT(MeanX(jumped, Red), blockMiddle - 60);
  EXPECT_LT(MeanX(jumped, Pit), pitMiddle - 60);
}

TEST_F(InterpolationRenderTest, TheCameraIsDrawnBetweenTicksToo) {
  engine::Transform& camera = scene.camera->transform();
  const engine::Vec3 start = camera.position();
  camera.SetPosition(start + engine::Vec3(2, 0, 0));
  const double halfWay = MeanX(DrawBetween(1, "camera_reference"), Red);
  camera.SetPosition(start);
  DrawBetween(1, "camera_start");
  camera.SetPosition(start + engine::Vec3(4, 0, 0));
  const engine::Bitmap between = DrawBetween(0.5f, "camera_half");
  ASSERT_GT(halfWay, 0);
  EXPECT_NEAR(MeanX(between, Red), halfWay, 3);
}

}  // namespace
}  // namespace render_test
