#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/image.h"
#include "engine/render/renderer.h"

namespace engine {

class World;
class GlWindow;

// Draws a world into a picture of a fixed size, with no visible window (a
// hidden one holds the GL context): for screenshots and render tests. Works
// under Xvfb and with SDL's "offscreen" video driver.
class OffscreenRenderer {
 public:
  // Nothing when no GL 3.3 context can be had; `error` says why.
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string& error,
                                                   RendererOptions options = {});
  ~OffscreenRenderer();

  // Draws the world's current state (the world's screen is set to the
  // picture's size first) and reads the picture back.
  Bitmap Draw(World& world);
  // Only draws; Read() fetches the picture of the last Draw.
  void DrawOnly(World& world);
  Bitmap Read();
  Renderer& renderer() { return *renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenRenderer() = default;
  struct Target;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Target> target_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
