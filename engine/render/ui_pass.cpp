#include "engine/render/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/immediate_gui.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/texture_cache.h"
#include "engine/render/ui_mesh_modifier.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
using namespace render_detail;

namespace {
Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A point of the rectangle given as fractions (s, t) of its width and
// height, from its four corners (bottom left, top left, top right, bottom right).
template <class V>
V Bilerp(const std::array<V, 4>& c, float s, float t) {
  const V bottom = c[0] + (c[3] - c[0]) * s;
  const V top = c[1] + (c[2] - c[1]) * s;
  return bottom + (top - bottom) * t;
}

std::string TextKey(const TextRequest& r) {
  std::string key;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d|%.3f|%d|%d|%.1f|%.1f|%.3f|", r.pixelSize, r.runScale, static_cast<int>(r.style),
                static_cast<int>(r.alignment), r.boxWidth, r.boxHeight, r.lineSpacing);
  key += buf;
  for (const TextRun& run : r.runs) {
    std::snprintf(buf, sizeof buf, "[%.3f,%.3f,%.3f,%.3f,%d%d,%d]", run.color.r, run.color.g, run.color.b, run.color.a,
                  run.bold, run.italic, run.size);
    key += buf;
    key += run.text;
  }
  return key;
}

// Immediate labels, gathered and then drawn like overlay text.
class OverlayGui final : public Gui {
 public:
  struct Item {
    Rect rect;
    std::string text;
    Color color;
    int size;
  };
  void Label(const Rect& rect, std::string_view text, const Color& color, int fontSize) override {
    items.push_back({rect, std::string(text), color, fontSize});
  }
  std::vector<Item> items;
};
}  // namespace

UiPass::UiPass(Renderer::Impl& renderer) : renderer_(renderer) {
  vao_ = gl::MakeVertexArray();
}

// The vertex layout, read from the buffer bound to GL_ARRAY_BUFFER, into the
// bound vertex array.
void UiPass::BindVertexLayout() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

UiPass::~UiPass() = default;

void UiPass::BeginFrame(World& world) {
  ++frame_;
  drawn_ = 0;
  lists_ = CollectUiDrawList(world);
}

void UiPass::EndFrame() {
  renderer_.stats.uiElements += drawn_;
  renderer_.stats.texts = static_cast<int>(texts_.size());
  lists_.clear();
  // Texts not drawn for a few seconds give their textures back; so do
  // pictures of raw images that were not drawn this frame.
  std::erase_if(texts_, [&](const auto& entry) { return frame_ - entry.second.lastFrame > 300; });
  std::erase_if(pictures_, [&](const auto& entry) { return entry.second.lastFrame != frame_; });
}

bool UiPass::HasCameraCanvas(const Camera& camera) const {
  return std::any_of(lists_.begin(), lists_.end(), [&](const CanvasDrawList& l) {
    return l.canvas->renderMode == RenderMode::ScreenSpaceCamera && l.canvas->worldCamera.get() == &camera;
  });
}

Vec4 UiPass::ScreenToClip(const Vec2& screen, const Frame& f) const {
  const Vec2 ndc = (screen - f.viewOrigin) / f.viewSize * 2.0f - 1.0f;
  return {ndc.x, ndc.y, 0, 1};
}

void UiPass::Draw(World& /*world*/, const CameraView& v) {
  for (const CanvasDrawList& list : lists_) {
    Canvas& c = *list.canvas;
    Frame f;
    f.viewOrigin = {static_cast<float>(v.x), static_cast<float>(v.y)};
    f.origin = Vec2(static_cast<float>(v.fbX), static_cast<float>(v.fbY)) - f.viewOrigin;
    f.viewSize = {static_cast<float>(v.width), static_cast<float>(v.height)};
    if (c.renderMode == RenderMode::ScreenSpaceCamera && c.worldCamera.get() == v.camera) {
      DrawList(list, f);
    } else if (c.renderMode == RenderMode::WorldSpace && (v.mask & (1u << (c.object().layer() & 31)))) {
      f.world = true;
      f.ground = c.object().GetComponent<GroundSurface>() != nullptr;
      f.viewProj = v.viewProj;
      DrawList(list, f);
    }
  }
}

void UiPass::DrawOverlays(World& world, int x, int y, int width, int height) {
  Frame f;
  f.origin = {static_cast<float>(x), static_cast<float>(y)};
  f.viewSize = {static_cast<float>(width), static_cast<float>(height)};
  glViewport(x, y, width, height);
  for (const CanvasDrawList& list : lists_) {
    const Canvas& c = *list.canvas;
    const bool orphan = c.renderMode == RenderMode::ScreenSpaceCamera &&
                        (c.worldCamera.isNull() || !c.worldCamera->isActiveAndEnabled());
    if (c.renderMode == RenderMode::ScreenSpaceOverlay || orphan) DrawList(list, f);
  }
  OverlayGui gui;
  // In the order of the tree, later ones drawn over earlier ones.
  std::vector<GuiComponent*> guis(world.Live<GuiComponent>().begin(), world.Live<GuiComponent>().end());
  std::sort(guis.begin(), guis.end(),
            [&](GuiComponent* a, GuiComponent* b) { return world.TreeOrderLess(a->object(), b->object()); });
  for (GuiComponent* g : guis) g->OnGUI(gui);
  const float screenHeight = static_cast<float>(height);
  for (const OverlayGui::Item& item : gui.items) {
    TextRequest r;
    r.runs = {TextRun{item.text, item.color}};
    r.pixelSize = std::max(item.size, 1);
    r.boxWidth = item.rect.width;
    r.boxHeight = item.rect.height;
    const CachedText* t = TextTexture(r);
    if (!t) continue;
    const float left = item.rect.x + t->layout.x;
    const float top = screenHeight - item.rect.y - t->layout.y;
    const float w = static_cast<float>(t->layout.image.width), h = static_cast<float>(t->layout.image.height);
    const std::vector<Vec4> clip = {ScreenToClip({left, top - h}, f), ScreenToClip({left, top}, f),
                                    ScreenToClip({left + w, top}, f), ScreenToClip({left, top - h}, f),
                                    ScreenToClip({left + w, top}, f), ScreenToClip({left + w, top - h}, f)};
    const std::vector<Vec2> uv = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    AddTriangles(clip, uv, Vec4(1), t->texture.get(), renderer_.Program("UI/Default"), std::nullopt);
  }
  Flush(f);
}

void UiPass::DrawList(const CanvasDrawList& list, const Frame& f) {
  for (Graphic* g : list.graphics) {
    if (!IsNull(g) && g->visible()) AddGraphic(*g, f);
  }
  Flush(f);
}

void UiPass::AddGraphic(Graphic& g, const Frame& f) {
  const Color color = g.drawColor();
  if (color.a <= 0.001f) return;
  RectTransform& rt = g.rectTransform();
  const Rect r = rt.rect();
  if (r.width <= 0 || r.height <= 0) return;
  std::array<Vec2, 4> screen;
  std::array<Vec4, 4> clip;
  if (f.world) {
    // Seen by the camera drawing now, whichever camera the canvas names.
    const auto w = rt.GetDrawnWorldCorners();
    for (size_t i = 0; i < 4; ++i) {
      clip[i] = f.viewProj * Vec4(w[i], 1);
      const float cw = std::abs(clip[i].w) > 1e-6f ? clip[i].w : 1e-6f;
      screen[i] = f.viewOrigin + (Vec2(clip[i]) / cw * 0.5f + 0.5f) * f.viewSize;
    }
  } else {
    screen = rt.GetScreenCorners();
    for (size_t i = 0; i < 4; ++i) clip[i] = ScreenToClip(screen[i], f);
  }
  const std::optional<Rect> clipRect = f.world ? std::nullopt : g.ScreenClipRect();
  gl::ProgramSet* program = g.material.empty() ? nullptr : renderer_.Program(g.material);
  if (!program) program = renderer_.Program("UI/Default");
  if (!program) return;
  ++drawn_;
  switch (g.kind()) {
    case GraphicKind::Image: {
      auto& image = static_cast<Image&>(g);
      const std::vector<UiVertex> mesh = image.BuildMesh();
      std::vector<Vec4> pos;
      std::vector<Vec2> uv, local;
      pos.reserve(mesh.size());
      uv.reserve(mesh.size());
      for (const UiVertex& v : mesh) {
        pos.push_back(Bilerp(clip, (v.position.x - r.x) / r.width, (v.position.y - r.y) / r.height));
        uv.push_back(v.uv);
        local.push_back(v.position);
      }
      const GLuint tex = image.activeSprite().empty() ? renderer_.textures.white()
                                                      : renderer_.TextureFor(image.activeSprite());
      AddTriangles(pos, uv, ModifiedColors(g, local, ToVec4(color)), tex, program, clipRect);
      break;
    }
    case GraphicKind::RawImage: {
      auto& raw = static_cast<RawImage&>(g);
      const Rect u = raw.uvRect;
      const std::vector<Vec4> pos = {clip[0], clip[1], clip[2], clip[0], clip[2], clip[3]};
      const std::vector<Vec2> uv = {{u.x, u.y}, {u.x, u.y + u.height}, {u.x + u.width, u.y + u.height},
                                    {u.x, u.y}, {u.x + u.width, u.y + u.height}, {u.x + u.width, u.y}};
      if (raw.bitmap && !raw.bitmap->empty()) {
        // Pictures keep their rows top down: the texture is read upside down.
        std::vector<Vec2> flipped = uv;
        for (Vec2& p : flipped) p.y = 1 - p.y;
        AddTriangles(pos, flipped, ToVec4(color), PictureFor(raw), program, clipRect);
        break;
      }
      const GLuint tex = raw.texture.empty() ? renderer_.textures.white() : renderer_.TextureFor(raw.texture);
      AddTriangles(pos, uv, ToVec4(color), tex, program, clipRect);
      break;
    }
    case GraphicKind::Text:
      AddText(static_cast<Text&>(g), f, screen, clip);
      break;
  }
}

void UiPass::AddText(Text& t, const Frame& f, const std::array<Vec2, 4>& screen, const std::array<Vec4, 4>& clip) {
  const Rect r = t.rectTransform().rect();
  float sx = glm::length(screen[3] - screen[0]) / r.width;
  float sy = glm::length(screen[1] - screen[0]) / r.height;
  if (sx <= 0.001f || sy <= 0.001f) return;
  if (f.world) {
    // A label in the scene changes size on screen every frame as things
    // move; drawing its text at steps of about a tenth keeps the picture
    // from being drawn anew each frame. The quad still has the exact size.
    constexpr float kStep = 1.1f;
    const float q = std::pow(kStep, std::round(std::log(sy) / std::log(kStep)));
    sx *= q / sy;
    sy = q;
  }
  TextRequest req;
  req.runs = t.runs();
  UiMeshModifier* modifier = t.object().GetComponent<UiMeshModifier>();
  const bool modified = modifier && modifier->isActiveAndEnabled();
  // The label's alpha is applied when drawing, so a fading label keeps its
  // picture. Under a modifier the glyphs are white and take its colours.
  const float baseAlpha = t.color.a;
  for (TextRun& run : req.runs) {
    run.color.a = baseAlpha > 0 ? std::min(run.color.a / baseAlpha, 1.0f) : 0;
    if (modified) run.color = {1, 1, 1, run.color.a};
  }
  req.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * sy)));
  req.runScale = sy;
  req.style = t.fontStyle;
  req.alignment = t.alignment;
  req.boxWidth = r.width * sx;
  req.boxHeight = r.height * sy;
  req.lineSpacing = t.lineSpacing;
  const CachedText* cached = TextTexture(req);
  if (!cached) return;
  const TextPicture& pic = cached->layout;
  // The picture in fractions of the rectangle (y up from its bottom).
  float s0 = pic.x / req.boxWidth;
  float t1 = 1.0f - pic.y / req.boxHeight;
  const float ds = static_cast<float>(pic.image.width) / req.boxWidth;
  const float dt = static_cast<float>(pic.image.height) / req.boxHeight;
  std::array<Vec4, 4> quad;
  const bool upright = !f.world && std::abs(screen[0].y - screen[3].y) < 0.01f && std::abs(screen[0].x - screen[1].x) < 0.01f;
  if (upright) {
    // Whole pixels keep the glyphs sharp.
    const Vec2 topLeft = glm::round(Bilerp(screen, s0, t1));
    const float w = static_cast<float>(pic.image.width), h = static_cast<float>(pic.image.height);
    quad = {ScreenToClip(topLeft + Vec2(0, -h), f), ScreenToClip(topLeft, f), ScreenToClip(topLeft + Vec2(w, 0), f),
            ScreenToClip(topLeft + Vec2(w, -h), f)};
  } else {
    quad = {Bilerp(clip, s0, t1 - dt), Bilerp(clip, s0, t1), Bilerp(clip, s0 + ds, t1), Bilerp(clip, s0 + ds, t1 - dt)};
  }
  const Color tint = t.tint;
  const Vec4 color(tint.r, tint.g, tint.b, tint.a * baseAlpha);
  const std::vector<Vec4> pos = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
  const std::vector<Vec2> uv = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
  // The same corners in the label's local rectangle space, for modifiers.
  const float left = r.x + s0 * r.width, right = r.x + (s0 + ds) * r.width;
  const float top = r.y + t1 * r.height, bottom = r.y + (t1 - dt) * r.height;
  const std::vector<Vec2> local = {{left, bottom}, {left, top}, {right, top}, {left, bottom}, {right, top}, {right, bottom}};
  gl::ProgramSet* program = t.material.empty() ? nullptr : renderer_.Program(t.material);
  if (!program) program = renderer_.Program("UI/Default");
  AddTriangles(pos, uv, modified ? ModifiedColors(t, local, color) : std::vector<Vec4>(pos.size(), color),
               cached->texture.get(), program, f.world ? std::nullopt : t.ScreenClipRect());
}

const UiPass::CachedText* UiPass::TextTexture(const TextRequest& request) {
  const std::string key = TextKey(request);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    if (!raster_) raster_ = std::make_unique<TextRaster>();
    auto pic = raster_->Draw(request);
    if (!pic) return nullptr;
    CachedText c;
    c.texture = gl::UploadImage(pic->image, false, false);
    c.layout = std::move(*pic);
    c.layout.image.rgba.clear();
    c.layout.image.rgba.shrink_to_fit();
    it = texts_.emplace(key, std::move(c)).first;
  }
  it->second.lastFrame = frame_;
  return &it->second;
}

GLuint UiPass::PictureFor(const RawImage& raw) {
  const ObjectId id = raw.id();
  PictureTexture& p = pictures_[(uint64_t{id.index} << 32) | id.generation];
  p.lastFrame = frame_;
  const std::shared_ptr<const Bitmap>& picture = raw.bitmap;
  if (p.texture && p.shown.lock() == picture) return p.texture.get();
  if (!p.texture) p.texture = gl::MakeTexture();
  glBindTexture(GL_TEXTURE_2D, p.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (p.width == picture->width && p.height == picture->height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture->width, picture->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture->rgba.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    p.width = picture->width;
    p.height = picture->height;
  }
  p.shown = picture;
  return p.texture.get();
}

void UiPass::AddTriangles(const std::vector<Vec4>& pos, const std::vector<Vec2>& uv, const Vec4& color, GLuint texture,
                          gl::ProgramSet* program, const std::optional<Rect>& clipRect) {
  AddTriangles(pos, uv, std::vector<Vec4>(pos.size(), color), texture, program, clipRect);
}

void UiPass::AddTriangles(const std::vector<Vec4>& pos, const std::vector<Vec2>& uv, const std::vector<Vec4>& colors,
                          GLuint texture, gl::ProgramSet* program, const std::optional<Rect>& clipRect) {
  if (pos.empty() || !program) return;
  const bool joins = !batches_.empty() && batches_.back().texture == texture && batches_.back().program == program &&
                     batches_.back().clip == clipRect;
  if (!joins) batches_.push_back({texture, program, clipRect, vertices_.size(), 0});
  for (size_t i = 0; i < pos.size(); ++i) vertices_.push_back({pos[i], uv[i], colors[i]});
  batches_.back().count += pos.size();
}

std::vector<Vec4> UiPass::ModifiedColors(Graphic& g, const std::vector<Vec2>& local, const Vec4& color) {
  std::vector<Vec4> out(local.size(), color);
  UiMeshModifier* modifier = g.object().GetComponent<UiMeshModifier>();
  if (!modifier || !modifier->isActiveAndEnabled()) return out;
  std::vector<UiColoredVertex> vertices;
  vertices.reserve(local.size());
  for (const Vec2& p : local) vertices.push_back({p, Color{color.r, color.g, color.b, color.a}});
  modifier->ModifyMesh(vertices);
  if (vertices.size() != local.size()) return out;  // a modifier may recolour, not reshape
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Color& c = vertices[i].color;
    out[i] = {c.r, c.g, c.b, c.a};
  }
  return out;
}

void UiPass::Flush(const Frame& f) {
  if (batches_.empty()) return;
  glBindVertexArray(vao_.get());
  renderer_.streams.Upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
  BindVertexLayout();
  glDisable(GL_CULL_FACE);
  if (f.ground) {
    // Cut by the openings and kept under the rims, as the ground is: the
    // scene just drawn left them marked in the stencil.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0x00);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (f.world) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glActiveTexture(GL_TEXTURE0);
  const gl::Program* current = nullptr;
  for (const Batch& b : batches_) {
    const gl::Program& p = *b.program->passes[0];
    if (&p != current) {
      p.Use();
      p.Set("_MainTex", 0);
      current = &p;
    }
    if (b.clip) {
      glEnable(GL_SCISSOR_TEST);
      const Rect c = *b.clip;
      glScissor(static_cast<GLint>(std::floor(f.origin.x + c.x)), static_cast<GLint>(std::floor(f.origin.y + c.y)),
                static_cast<GLsizei>(std::ceil(c.width)), static_cast<GLsizei>(std::ceil(c.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++renderer_.stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  vertices_.clear();
  batches_.clear();
}

}  // namespace engine
