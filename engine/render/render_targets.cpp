/*
 * Creates textures that can be drawn into and reuses them across frames. Acquire hands out a free
 * target that matches exactly or makes a new one, Release makes it free again, and EndFrame takes
 * back lent targets and drops those idle for too long. Callers hold only handles, which Find turns
 * back into targets by id.
 */
#include "engine/render/render_targets.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine::gl {

std::unique_ptr<Target> MakeTarget(int width, int height, bool depth, GLenum format) {
  auto t = std::make_unique<Target>();
  t->width = width;
  t->height = height;
  t->hasDepth = depth;
  t->format = format;
  t->color = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t->color.get());
  const bool isFloat = format == GL_RGBA16F;
  // Null data reserves storage without filling it, so a new target holds undefined pixels until
  // something clears or draws it.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA,
               isFloat ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter expects mipmaps; with the single level made here, the texture
  // would be incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t->fbo = MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color.get(), 0);
  if (depth) {
    t->depth = MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depth.get());
  }
  // An incomplete target is logged but still returned, and its framebuffer stays bound either way.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    WriteLog(LogSeverity::Error, "render target " + std::to_string(width) + "x" + std::to_string(height) +
                                     " is not complete");
  }
  return t;
}

RenderTexture TargetPool::Acquire(int width, int height, bool depth, GLenum format) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // A reused target keeps its old pixels. Size, depth and format must all be equal, as a larger
  // target would shift the texture coordinates.
  for (auto& t : targets_) {
    if (!t->inUse && t->width == width && t->height == height && t->hasDepth == depth &&
        t->format == format) {
      t->inUse = true;
      t->idleFrames = 0;
      return t->handle();
    }
  }
  auto t = MakeTarget(width, height, depth, format);
  t->id = nextId_++;
  t->inUse = true;
  targets_.push_back(std::move(t));
  return targets_.back()->handle();
}

void TargetPool::Release(const RenderTexture& texture) {
  if (Target* t = Find(texture)) t->inUse = t->lent = false;
}

Target* TargetPool::Find(const RenderTexture& texture) {
  for (auto& t : targets_) {
    if (t->id == texture.id) return t.get();
  }
  return nullptr;
}

// Returns how many lent targets were taken back, not how many remain.
int TargetPool::EndFrame() {
  constexpr int kIdleLimit = 120;
  int kept = 0;
  for (auto& t : targets_) {
    if (t->lent) {
      t->lent = t->inUse = false;
      ++kept;
    }
    // Only free targets age, and Acquire sets the count back to 0. One left unused reaches 120 and
    // survives, then is erased at the 121st call.
    if (!t->inUse) ++t->idleFrames;
  }
  std::erase_if(targets_, [](const std::unique_ptr<Target>& t) { return !t->inUse && t->idleFrames > kIdleLimit; });
  return kept;
}

}  // namespace engine::gl

