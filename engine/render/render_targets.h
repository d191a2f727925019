#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl_objects.h"
#include "engine/render/graphics.h"

namespace engine::gl {

// A picture that can be drawn into: a colour texture, and depth with
// stencil when asked for.
struct Target {
  uint32_t id = 0;
  Framebuffer fbo;
  Texture color;
  Renderbuffer depth;
  int width = 0;
  int height = 0;
  bool hasDepth = false;
  GLenum format = GL_RGBA8;
  bool inUse = false;
  bool lent = false;  // handed to an effect, which must give it back this frame
  int idleFrames = 0;
  RenderTexture handle() const { return {id, width, height}; }
};

// Temporary pictures for cameras and effects. Released ones are reused by
// later requests of the same size; ones idle for a while are freed.
class TargetPool {
 public:
  RenderTexture Acquire(int width, int height, bool depth, GLenum format = GL_RGBA8);
  void Release(const RenderTexture& texture);
  Target* Find(const RenderTexture& texture);
  // Once per frame: takes back what effects kept past the frame (returns how
  // many) and frees pictures nobody asked for in a while.
  int EndFrame();
  size_t size() const { return targets_.size(); }

 private:
  std::vector<std::unique_ptr<Target>> targets_;
  uint32_t nextId_ = 1;
};

std::unique_ptr<Target> MakeTarget(int width, int height, bool depth, GLenum format);

}  // namespace engine::gl
