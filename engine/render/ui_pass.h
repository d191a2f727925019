#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_objects.h"
#include "engine/render/renderer.h"
#include "engine/render/text_raster.h"
#include "engine/ui/draw_list.h"

namespace engine {

class World;
class Camera;
class Graphic;
class Text;
class RawImage;
struct Bitmap;
namespace gl {
struct ProgramSet;
}
namespace render_detail {
struct CameraView;
}

// Draws the UI: camera canvases with their camera, world-space canvases
// with every camera that sees their layer, then overlays (and canvases whose
// camera is missing) and the immediate GUI over the whole picture.
class UiPass {
 public:
  explicit UiPass(Renderer::Impl& renderer);
  ~UiPass();

  void BeginFrame(World& world);
  void Draw(World& world, const render_detail::CameraView& view);
  void DrawOverlays(World& world, int x, int y, int width, int height);
  void EndFrame();
  // Whether a screen-space canvas of this frame names the camera.
  bool HasCameraCanvas(const Camera& camera) const;

  // Where screen pixel (0, 0) of the world's screen lies in the framebuffer
  // being drawn, and the size of the screen in pixels.
  struct Frame {
    Vec2 origin{0, 0};
    Vec2 viewOrigin{0, 0};  // the GL viewport's corner, in screen pixels
    Vec2 viewSize{1, 1};
    Mat4 viewProj{1.0f};    // world-space canvases
    bool world = false;
    bool ground = false;  // a world-space canvas lying at ground level
  };

 private:
  struct Vertex {
    Vec4 position;  // clip space
    Vec2 uv;
    Vec4 color;
  };
  struct Batch {
    GLuint texture = 0;
    gl::ProgramSet* program = nullptr;
    std::optional<Rect> clip;  // screen pixels
    size_t first = 0;
    size_t count = 0;
  };
  // A raw image's picture made at run time (a downloaded icon, a video
  // frame), uploaded again only when the raw image gets another picture.
  struct PictureTexture {
    std::weak_ptr<const Bitmap> shown;
    gl::Texture texture;
    int width = 0;
    int height = 0;
    int64_t lastFrame = 0;
  };
  struct CachedText {
    gl::Texture texture;
    TextPicture layout;  // pixels dropped after upload
    int64_t lastFrame = 0;
  };

  void DrawList(const CanvasDrawList& list, const Frame& frame);
  void AddGraphic(Graphic& g, const Frame& frame);
  void AddText(Text& t, const Frame& frame, const std::array<Vec2, 4>& screen, const std::array<Vec4, 4>& clip);
  void AddTriangles(const std::vector<Vec4>& clip, const std::vector<Vec2>& uv, const Vec4& color, GLuint texture,
                    gl::ProgramSet* program, const std::optional<Rect>& clipRect);
  void AddTriangles(const std::vector<Vec4>& clip, const std::vector<Vec2>& uv, const std::vector<Vec4>& colors,
                    GLuint texture, gl::ProgramSet* program, const std::optional<Rect>& clipRect);
  // Vertex colours after the graphic's mesh modifier, if it has one.
  static std::vector<Vec4> ModifiedColors(Graphic& g, const std::vector<Vec2>& local, const Vec4& color);
  const CachedText* TextTexture(const TextRequest& request);
  GLuint PictureFor(const RawImage& raw);
  void Flush(const Frame& frame);
  void BindVertexLayout();
  Vec4 ScreenToClip(const Vec2& screen, const Frame& frame) const;

  Renderer::Impl& renderer_;
  std::vector<CanvasDrawList> lists_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  gl::VertexArray vao_;
  std::unique_ptr<TextRaster> raster_;
  std::map<std::string, CachedText> texts_;
  std::map<uint64_t, PictureTexture> pictures_;  // by the raw image's object id
  int64_t frame_ = 0;
  int drawn_ = 0;
};

}  // namespace engine
