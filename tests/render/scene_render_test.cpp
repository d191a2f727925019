#include <set>

#include "render/render_fixture.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

using SceneRenderTest = RenderTest;

TEST_F(SceneRenderTest, TrackSceneIsDesignSizedAndNotBlank) {
  BuildTrackScene();
  const engine::Bitmap img = Draw("track");
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 8) {
    for (int x = 0; x < img.width; x += 8) {
      const Rgb c = At(img, x, y);
      colours.insert(static_cast<uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
    }
  }
  // Sky, road, kerbs, blocks in six colours, their shades and shadows.
  EXPECT_GT(colours.size(), 40u);
  EXPECT_GT(offscreen->renderer().stats().instances, 100);
  EXPECT_GT(offscreen->renderer().stats().shadowCasters, 0);
}

TEST_F(SceneRenderTest, HudIsDrawnOverTheSceneByTheUiCamera) {
  BuildTrackScene();
  const engine::Bitmap img = Draw("hud");
  // The progress bar's fill (green) near the top, over the blocks.
  int green = 0;
  for (int x = 140; x < 380; ++x) {
    const Rgb c = At(img, x, 163);
    green += c.g > 150 && c.r < 80 ? 1 : 0;
  }
  EXPECT_GT(green, 200);
  EXPECT_GE(offscreen->renderer().stats().uiElements, 4);
}

}  // namespace
}  // namespace render_test
