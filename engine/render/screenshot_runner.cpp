/*
 * Steps a world until one chosen frame has been drawn offscreen, then saves that picture as a PNG.
 * A render hook draws it during the frame, and the loop stops once it sees the picture.
 */
#include "engine/render/screenshot_runner.h"

#include <algorithm>
#include <optional>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/offscreen.h"

namespace engine {

ScreenshotRunner::ScreenshotRunner(std::string path, int64_t atFrame, int width, int height,
                                   RendererOptions options)
    : path_(std::move(path)), atFrame_(std::max<int64_t>(atFrame, 1)), width_(width), height_(height),
      options_(options) {}

int64_t ScreenshotRunner::Run(World& world, int64_t frames, std::function<bool()> until) {
  auto offscreen = OffscreenRenderer::Create(width_, height_, error_, options_);
  if (!offscreen) return 0;
  world.screen().width = width_;
  world.screen().height = height_;
  std::optional<Bitmap> picture;
  world.SetRenderHook([&] {
    // atFrame_ counts from 1, so atFrame_ 1 draws while frameCount is still 0.
    if (world.time().frameCount + 1 == atFrame_) picture = offscreen->Draw(world);
  });
  int64_t n = 0;
  while (!quit_ && !picture && (frames <= 0 || n < frames)) {
    world.Frame(HeadlessRunner::kFrameTime);
    ++n;
    if (until && until()) break;
  }
  // The hook captures locals of this call by reference, so it must be gone before Run returns.
  world.SetRenderHook({});
  if (!picture) {
    error_ = "the run ended after " + std::to_string(n) + " frames, before frame " + std::to_string(atFrame_);
    return n;
  }
  written_ = WritePng(path_, *picture);
  if (!written_) error_ = "cannot write " + path_;
  return n;
}

}  // namespace engine
