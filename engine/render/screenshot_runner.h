#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/renderer.h"
#include "engine/time/runner.h"

namespace engine {

// Runs the world with the fixed headless frame (so a picture repeats), draws
// frame `atFrame` (counted from 1) at the design size and writes it as a
// PNG, then stops. Needs a GL context: a display, Xvfb, or SDL's "offscreen"
// video driver.
class ScreenshotRunner final : public Runner {
 public:
  ScreenshotRunner(std::string path, int64_t atFrame, int width = 720, int height = 1280,
                   RendererOptions options = {});
  // Returns the number of frames run; written() tells whether the picture
  // was saved, error() why not.
  int64_t Run(World& world, int64_t frames = 0, std::function<bool()> until = {}) override;
  bool written() const { return written_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  int64_t atFrame_;
  int width_, height_;
  RendererOptions options_;
  bool written_ = false;
  std::string error_;
};

}  // namespace engine
