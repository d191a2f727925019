#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/image.h"
#include "engine/render/offscreen.h"
#include "support/world_fixture.h"

namespace render_test {

// A world and an offscreen picture of the design size. Pictures are also
// written to $SINKHOLE_RENDER_OUT (when set) for a person to look at.
class RenderTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    std::string error;
    offscreen = engine::OffscreenRenderer::Create(720, 1280, error);
    ASSERT_TRUE(offscreen) << error;
  }
  void TearDown() override {
    world.reset();
    offscreen.reset();
  }

  // Runs a frame (so components start and canvases lay out), then draws.
  engine::Bitmap Draw(const std::string& name) {
    Frames(1);
    engine::Bitmap picture = offscreen->Draw(*world);
    if (const char* out = std::getenv("SINKHOLE_RENDER_OUT"); out && *out) {
      engine::WritePng(std::string(out) + "/" + name + ".png", picture);
    }
    return picture;
  }

  std::unique_ptr<engine::OffscreenRenderer> offscreen;
};

struct Rgb {
  int r, g, b;
};
inline Rgb At(const engine::Bitmap& img, int x, int y) {
  // A point a test got wrong reads the nearest edge pixel, not past the picture.
  x = std::clamp(x, 0, img.width - 1);
  y = std::clamp(y, 0, img.height - 1);
  const uint8_t* p = img.pixel(x, y);
  return {p[0], p[1], p[2]};
}
inline float Luma(const Rgb& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Mean brightness (0..255) of a box of pixels; x, y from the top left.
inline float MeanLuma(const engine::Bitmap& img, int x0, int y0, int w, int h) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      sum += Luma(At(img, x, y));
      ++n;
    }
  }
  return n ? static_cast<float>(sum / n) : 0;
}

}  // namespace render_test
