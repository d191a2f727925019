#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_objects.h"
#include "engine/render/renderer.h"
#include "engine/render/text_atlas.h"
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
//
// What a frame costs is kept small: the frame's canvases are laid out in
// one walk, what lies off the screen or is see-through is left out, labels
// keep their pictures (in a shared atlas, so that a screen draws in a few
// calls), and a canvas whose vertices did not change keeps its buffer.
class UiPass {
 public:
  explicit UiPass(Renderer::Impl& renderer);
  ~UiPass();

  // Lays out the frame's canvases and makes the pictures of their labels
  // before anything of the frame is drawn.
  void BeginFrame(World& world);
  void Draw(World& world, const render_detail::CameraView& view);
  void DrawOverlays(World& world, int x, int y, int width, int height);
  void EndFrame();
  // Whether a screen-space canvas of this frame names the camera.
  bool HasCameraCanvas(const Camera& camera) const;
  // Whether the camera draws a world-space canvas (those test depth).
  bool DrawsWithDepth(const render_detail::CameraView& view) const;

  // Where screen pixel (0, 0) of the world's screen lies in the framebuffer
  // being drawn, and the size of the screen in pixels.
  struct Frame {
    Vec2 origin{0, 0};
    Vec2 viewOrigin{0, 0};  // the GL viewport's corner, in screen pixels
    Vec2 viewSize{1, 1};
    Mat4 viewProj{1.0f};  // world-space canvases
    bool world = false;
    bool ground = false;  // a world-space canvas lying at ground level
    uint64_t key = 0;     // the canvas and camera: whose buffer the vertices go to
  };

 private:
  struct Vertex {
    Vec4 position;  // clip space
    Vec2 uv;
    Vec4 color;
    bool operator==(const Vertex&) const = default;
  };
  // What one graphic adds: its vertices and how they are drawn. Graphics
  // that do not overlap on the screen may be drawn in any order, so those
  // that share a texture are drawn together.
  struct Element {
    GLuint texture = 0;
    gl::ProgramSet* program = nullptr;
    std::optional<Rect> clip;  // screen pixels
    size_t first = 0;          // in vertices_
    size_t count = 0;
    Vec4 bounds{0, 0, 0, 0};  // normalised device x, y: min and max
    int layer = 0;            // over how many overlapping graphics it lies
  };
  struct Batch {
    GLuint texture = 0;
    gl::ProgramSet* program = nullptr;
    std::optional<Rect> clip;
    size_t first = 0;  // in the drawn vertices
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
  // A label's picture: a spot in the atlas, or a texture of its own (labels
  // in the scene, which change size as the camera moves, and labels too
  // large for a page). Pixels are dropped after upload.
  struct CachedText {
    std::optional<gl::TextAtlas::Spot> spot;
    gl::Texture own;
    TextPicture layout;
    int64_t lastFrame = 0;
  };
  // What the label of a graphic asks to be drawn as, and where.
  struct TextDraw {
    TextRequest request;
    Vec4 color{1, 1, 1, 1};  // of the vertices: tint, alpha and, for one-colour labels, that colour
    bool modified = false;
    bool stretched = false;  // the picture is a size step's, stretched over the label's size
    const CachedText* picture = nullptr;
  };
  // The vertices a canvas drew last, with the buffer they are in.
  struct KeptVertices {
    std::vector<Vertex> vertices;
    gl::Buffer buffer;
    int64_t lastFrame = 0;
  };

  void PrepareTexts(World& world);
  void DrawList(size_t list, const Frame& frame);
  void AddElement(const Vertex* vertices, size_t count, GLuint texture, gl::ProgramSet* program,
                  const std::optional<Rect>& clipRect);
  // Orders the elements added since the last flush into as few batches as
  // keep every overlap as drawn.
  void BatchElements();
  void AddGraphic(Graphic& g, const GraphicPlacement& placement, const TextDraw* text, const Frame& frame);
  void AddLabel(Text& t, const TextDraw& text, const Rect& r, const std::array<Vec2, 4>& screen,
                const std::array<Vec4, 4>& clip, const Frame& frame, gl::ProgramSet* program,
                const std::optional<Rect>& clipRect);
  void AddText(const std::array<Vec4, 4>& corners, const CachedText& picture,
               const std::array<Vec4, 4>& colors, gl::ProgramSet* program,
               const std::optional<Rect>& clipRect);
  TextDraw TextFor(Text& t, const Rect& r, const std::array<Vec2, 4>& screen, bool inScene);
  void AddQuad(const std::array<Vec4, 4>& corners, const std::array<Vec2, 4>& uv,
               const std::array<Vec4, 4>& colors, GLuint texture, gl::ProgramSet* program,
               const std::optional<Rect>& clipRect);
  void AddTriangles(const std::vector<Vec4>& clip, const std::vector<Vec2>& uv,
                    const std::vector<Vec4>& colors, GLuint texture, gl::ProgramSet* program,
                    const std::optional<Rect>& clipRect);
  // Vertex colours after the graphic's mesh modifier, if it has one.
  template <class Positions>
  static void Modify(Graphic& g, const Positions& local, Vec4* colors);
  const CachedText* TextTexture(const TextRequest& request, bool atlas);
  GLuint PictureFor(const RawImage& raw);
  // Texture and coordinates of a plain white picture, joining the batch before.
  std::pair<GLuint, Vec2> White();
  bool OnScreen(const GraphicPlacement& p) const;
  void Flush(const Frame& frame);
  void BindVertexLayout();
  Vec4 ScreenToClip(const Vec2& screen, const Frame& frame) const;

  Renderer::Impl& renderer_;
  std::vector<CanvasDrawList> lists_;
  // Per list and graphic, the label prepared by BeginFrame (screen-space canvases).
  std::vector<std::vector<TextDraw>> texts_;
  struct OverlayLabel {
    Rect rect;
    const CachedText* picture = nullptr;
    Vec4 color;
  };
  std::vector<OverlayLabel> overlayLabels_;
  Vec2 screen_{0, 0};
  std::vector<Vertex> vertices_;
  std::vector<Element> elements_;
  std::vector<Vertex> ordered_;  // the elements' vertices in batch order
  std::vector<Vertex> scratch_;
  std::vector<Batch> batches_;
  GLuint lastAtlasPage_ = 0;
  gl::VertexArray vao_;
  std::unique_ptr<TextRaster> raster_;
  gl::TextAtlas atlas_;
  std::map<std::string, CachedText> pictures_;  // of labels, by what they ask for
  // Each label's size on the screen last frame: one that changes (a tween)
  // is drawn from pictures made at steps of a tenth, stretched to the size.
  std::unordered_map<uint64_t, std::pair<float, int64_t>> labelScales_;  // size, frame seen
  std::map<uint64_t, PictureTexture> rawPictures_;                       // by the raw image's object id
  std::unordered_map<uint64_t, KeptVertices> kept_;
  int64_t frame_ = 0;
  int drawn_ = 0;
  static constexpr int kMovesPerFrame = 4;
  int moves_ = 0;  // labels drawn anew onto the current atlas page this frame
};

}  // namespace engine
