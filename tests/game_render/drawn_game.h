#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/image.h"
#include "engine/render/offscreen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game_render_test {

struct Rgb {
  int r, g, b;
  int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
  int chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// A game fixture whose world can be drawn at the design size. Pictures are
// also written to $SINKHOLE_RENDER_OUT (when set) for a person to look at.
template <class Game>
class Drawn : public Game {
 public:
  void SetUp() override {
    Game::SetUp();
    std::string error;
    offscreen = engine::OffscreenRenderer::Create(kWidth, kHeight, error);
    ASSERT_TRUE(offscreen) << error;
  }
  void TearDown() override {
    Game::TearDown();  // the world goes before the renderer that drew it
    offscreen.reset();
  }

  engine::Bitmap Draw(const std::string& name) {
    engine::Bitmap picture = offscreen->Draw(*this->world);
    if (const char* out = std::getenv("SINKHOLE_RENDER_OUT"); out && *out) {
      engine::WritePng(std::string(out) + "/" + name + ".png", picture);
    }
    return picture;
  }

  // A pixel, x and y from the top left; a point off the picture reads its edge.
  static Rgb At(const engine::Bitmap& img, int x, int y) {
    const uint8_t* p = img.pixel(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
    return {p[0], p[1], p[2]};
  }

  // Pixels of the box (x, y from the top left) that pass `test`.
  template <class Test>
  static int Count(const engine::Bitmap& img, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) n += test(At(img, x, y)) ? 1 : 0;
    }
    return n;
  }

  // The mean of `value` over the pixels of the box.
  template <class Value>
  static float Mean(const engine::Bitmap& img, int x0, int y0, int w, int h, Value value) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) sum += value(At(img, x, y)), ++n;
    }
    return n ? static_cast<float>(sum / n) : 0;
  }
  static float MeanLuma(const engine::Bitmap& img, int x0, int y0, int w, int h) {
    return Mean(img, x0, y0, w, h, [](const Rgb& c) { return c.luma(); });
  }
  static float MeanChroma(const engine::Bitmap& img, int x0, int y0, int w, int h) {
    return Mean(img, x0, y0, w, h, [](const Rgb& c) { return c.chroma(); });
  }

  // A label's rectangle in the picture: x, y from the top left, width, height.
  static std::array<int, 4> Box(const engine::Text& label) {
    const auto c = label.rectTransform().GetScreenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {static_cast<int>(x0), kHeight - static_cast<int>(y1), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
  }

  static constexpr int kWidth = 720, kHeight = 1280;
  std::unique_ptr<engine::OffscreenRenderer> offscreen;
};

}  // namespace game_render_test
