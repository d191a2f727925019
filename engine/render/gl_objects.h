#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace engine::gl {

// Owns one GL object name and deletes it with the matching call. Only
// created while a context is current, and freed before it goes.
template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  ~Handle() { reset(); }
  // The source is left at 0, so its destructor deletes nothing and the name is freed once.
  Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Handle& operator=(Handle&& o) noexcept {
    // Without this test, moving a handle onto itself would delete the object it holds.
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  // Can be called repeatedly, since the name is zeroed after deletion. The owning context must
  // still be current.
  void reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

// These wrappers adapt the count-and-array GL calls to the one-name signature that Handle expects.
inline void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
inline void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
inline void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
inline void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
inline void DeleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
inline void DeleteProgram(GLuint id) { glDeleteProgram(id); }

using Buffer = Handle<DeleteBuffer>;
using VertexArray = Handle<DeleteVertexArray>;
using Texture = Handle<DeleteTexture>;
using Framebuffer = Handle<DeleteFramebuffer>;
using Renderbuffer = Handle<DeleteRenderbuffer>;

// Generating only reserves a name; binding it for the first time creates the buffer itself.
inline Buffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return Buffer(id);
}
inline VertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return VertexArray(id);
}
inline Texture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return Texture(id);
}
inline Framebuffer MakeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return Framebuffer(id);
}
inline Renderbuffer MakeRenderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return Renderbuffer(id);
}

// Buffers for data written once and drawn within the frame (instances, UI
// vertices). A GL that draws later than it is asked (llvmpipe draws the
// whole picture at the end) must wait for every pending draw that reads a
// buffer before that buffer can be written again; so each upload of a frame
// takes a buffer of its own, and the buffers are used again the next frame,
// once the last picture is done.
class StreamBuffers {
 public:
  // A buffer holding `bytes` of `data`, bound to GL_ARRAY_BUFFER.
  GLuint Upload(const void* data, size_t bytes) {
    if (next_ == buffers_.size()) buffers_.push_back(MakeBuffer());
    const GLuint id = buffers_[next_++].get();
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    return id;
  }
  void EndFrame() { next_ = 0; }
  size_t size() const { return buffers_.size(); }

 private:
  std::vector<Buffer> buffers_;
  size_t next_ = 0;
};

}  // namespace engine::gl
