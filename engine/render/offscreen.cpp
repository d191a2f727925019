/*
 * Renders a world into a framebuffer of its own and copies the pixels back into memory. Create
 * opens a hidden window first, because the GL calls after it need a current context, then makes
 * the buffers and the renderer. Draw is DrawOnly followed by Read, and both work on the same
 * target, which keeps its last picture between calls.
 */
#include "engine/render/offscreen.h"

#include <cstring>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_targets.h"

namespace engine {

struct OffscreenRenderer::Target {
  gl::Framebuffer fbo;
  gl::Renderbuffer color;
  gl::Renderbuffer depth;
};

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string& error,
                                                             RendererOptions options) {
  // Sizes are checked before any window or GL object is made, so a bad request costs nothing and
  // both sides are positive from here on.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    error = "bad picture size";
    return nullptr;
  }
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  GlWindow::Options w;
  w.hidden = true;
  w.resizable = false;
  w.highDpi = false;
  // The window only holds the context; the picture has its own buffers.
  w.width = 64;
  w.height = 64;
  r->window_ = GlWindow::Open(w, error);
  if (!r->window_) return nullptr;
  r->width_ = width;
  r->height_ = height;
  r->target_ = std::make_unique<Target>();
  Target& t = *r->target_;
  t.fbo = gl::MakeFramebuffer();
  t.color = gl::MakeRenderbuffer();
  t.depth = gl::MakeRenderbuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.get());
  glBindRenderbuffer(GL_RENDERBUFFER, t.color.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color.get());
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the picture's framebuffer is not complete";
    // Dropping r runs the destructor, which copes with the renderer not having been made yet.
    return nullptr;
  }
  r->renderer_ = std::make_unique<Renderer>(options);
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  // GL objects go before the context that owns them.
  renderer_.reset();
  target_.reset();
  window_.reset();
}

void OffscreenRenderer::DrawOnly(World& world) {
  // The world learns the picture's size before rendering, so anything that reads its screen during
  // the draw sees these numbers and not the hidden window's 64 by 64.
  world.screen().width = width_;
  world.screen().height = height_;
  renderer_->Render(world, target_->fbo.get(), 0, 0, width_, height_);
}

Bitmap OffscreenRenderer::Read() {
  Bitmap img(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->fbo.get());
  // Rows are packed without padding, in line with the row size used for the flip below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL rows go up from the bottom; pictures go down from the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> tmp(row);
  // Rows are swapped in pairs from the outside in. With height 5, row 0 trades with 4 and 1 with
  // 3, while the middle row 2 stays where it is.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = img.rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = img.rgba.data() + static_cast<size_t>(height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The picture is opaque, whatever alpha the last blend left.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

Bitmap OffscreenRenderer::Draw(World& world) {
  DrawOnly(world);
  return Read();
}

}  // namespace engine
