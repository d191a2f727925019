/*
 * Turns the UI of a frame into batched triangles and draws them. BeginFrame comes first: it steps
 * the frame number, lays out the canvases and makes the pictures of screen labels. Draw then runs
 * for a camera and DrawOverlays for what belongs on top, and EndFrame drops the frame's lists and
 * the caches that went unused. In between, AddGraphic turns a graphic into vertices that gather in
 * vertices_ and elements_, until Flush orders them, uploads them if they changed, draws them and
 * empties both. The caches are stamped with frame_, which decides what is kept and whether a
 * buffer may still be written.
 */
#include "engine/render/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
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
// A point of the rectangle given as fractions (s, t) of its width and
// height, from its four corners (bottom left, top left, top right, bottom right).
template <class V>
V Bilerp(const std::array<V, 4>& c, float s, float t) {
  // Corners 0 and 3 are the bottom edge, 1 and 2 the top one, so s = 0.5, t = 0 gives the middle
  // of the bottom edge. Clip-space corners are mixed before the division by w, which keeps
  // perspective right. Fractions outside 0 to 1 extend past the rectangle.
  const V bottom = c[0] + (c[3] - c[0]) * s;
  const V top = c[1] + (c[2] - c[1]) * s;
  return bottom + (top - bottom) * t;
}

std::string TextKey(const TextRequest& r) {
  std::string key;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d|%.3f|%d|%d|%.1f|%.1f|%.3f|", r.pixelSize, r.runScale,
                static_cast<int>(r.style), static_cast<int>(r.alignment), r.boxWidth, r.boxHeight,
                r.lineSpacing);
  key += buf;
  for (const TextRun& run : r.runs) {
    std::snprintf(buf, sizeof buf, "[%.3f,%.3f,%.3f,%.3f,%d%d,%d]", run.color.r, run.color.g, run.color.b,
                  run.color.a, run.bold, run.italic, run.size);
    key += buf;
    key += run.text;
  }
  return key;
}

// The index fills the high 32 bits and the generation the low ones, so index 5 with generation 2
// gives 0x0000000500000002, and the same index with another generation is another key.
uint64_t IdOf(const Object& o) { return (uint64_t{o.id().index} << 32) | o.id().generation; }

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
    // The text is copied, as the view need not outlive the call while the items are read after all
    // OnGUI calls.
    items.push_back({rect, std::string(text), color, fontSize});
  }
  std::vector<Item> items;
};

// Labels are drawn at sizes in steps of a tenth while their size changes
// (in the scene as things move, on the screen while a tween scales them),
// so that a moving label does not need a new picture every frame.
float SizeStep(float scale) {
  // Rounds the scale to the nearest power of 1.1: for 1.25 the logarithm is about 2.34, rounded to
  // 2, which gives 1.21. The result is within about five percent of the scale. The scale must be
  // above zero, which TextFor checks before calling.
  constexpr float kStep = 1.1f;
  return std::pow(kStep, std::round(std::log(scale) / std::log(kStep)));
}

// In the same corner order as Bilerp takes: entry i belongs to corner i of a quad.
constexpr std::array<Vec2, 4> kQuadUv = {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
}  // namespace

// Makes a GL object, so a GL context must be current when the pass is constructed.
UiPass::UiPass(Renderer::Impl& renderer) : renderer_(renderer) { vao_ = gl::MakeVertexArray(); }

UiPass::~UiPass() = default;

// The vertex layout, read from the buffer bound to GL_ARRAY_BUFFER, into the
// bound vertex array.
void UiPass::BindVertexLayout() {
  // Attributes 0, 1 and 2 are position, uv and colour, and the UI shaders must use these
  // locations. The pointers remember the buffer bound at this moment, so Flush calls this again
  // after each change of buffer.
  constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

void UiPass::BeginFrame(World& world) {
  // Raised before anything else, so the first frame is 1. Cache entries start with lastFrame 0,
  // and a new KeptVertices would otherwise look as if it had been written this frame.
  ++frame_;
  drawn_ = 0;
  moves_ = 0;
  lists_ = CollectUiDrawList(world, true);
  // Must be set before PrepareTexts, which asks OnScreen.
  screen_ = {static_cast<float>(world.screen().width), static_cast<float>(world.screen().height)};
  PrepareTexts(world);
}

// The pictures of screen labels are made here, before the frame draws
// anything: the atlas page a picture goes to may not be drawn from yet.
void UiPass::PrepareTexts(World& world) {
  // Runs parallel to lists_. The inner vector of a world-space canvas stays empty, which DrawList
  // takes as a sign that its labels are made while drawing, when the camera is known.
  texts_.assign(lists_.size(), {});
  for (size_t i = 0; i < lists_.size(); ++i) {
    const CanvasDrawList& list = lists_[i];
    if (!list.canvas->screenSpace()) continue;
    texts_[i].resize(list.graphics.size());
    for (size_t j = 0; j < list.graphics.size(); ++j) {
      Graphic* g = list.graphics[j];
      const GraphicPlacement& p = list.placements[j];
      // A skipped graphic keeps a TextDraw without a picture, and AddGraphic then draws no label
      // for it.
      if (g->kind() != GraphicKind::Text || g->drawColor().a <= 0.001f || !OnScreen(p)) continue;
      TextDraw& t = texts_[i][j] = TextFor(static_cast<Text&>(*g), p.rect, p.screen, false);
      // TextFor sets a size of at least 1 once it has filled in the request; it returns early for
      // a label too small to see.
      if (t.request.pixelSize > 0) t.picture = TextTexture(t.request, true);
    }
  }
  OverlayGui gui;
  // In the order of the tree, later ones drawn over earlier ones.
  std::vector<GuiComponent*> guis(world.Live<GuiComponent>().begin(), world.Live<GuiComponent>().end());
  // Sorts a copy, so the world's own list of live components keeps its order.
  std::sort(guis.begin(), guis.end(),
            [&](GuiComponent* a, GuiComponent* b) { return world.TreeOrderLess(a->object(), b->object()); });
  for (GuiComponent* g : guis) g->OnGUI(gui);
  overlayLabels_.clear();
  for (const OverlayGui::Item& item : gui.items) {
    TextRequest r;
    // The text is drawn white and the item's colour goes to the vertices, so equal labels in
    // different colours share a picture.
    r.runs = {TextRun{item.text, {1, 1, 1, 1}}};
    r.pixelSize = std::max(item.size, 1);
    r.boxWidth = item.rect.width;
    r.boxHeight = item.rect.height;
    if (const CachedText* t = TextTexture(r, true))
      overlayLabels_.push_back({item.rect, t, ToVec4(item.color)});
  }
}

void UiPass::EndFrame() {
  renderer_.stats.uiElements += drawn_;
  renderer_.stats.texts = static_cast<int>(pictures_.size());
  // texts_ and overlayLabels_ hold pointers into pictures_, so they are emptied before entries are
  // erased below.
  lists_.clear();
  texts_.clear();
  overlayLabels_.clear();
  // Pictures of labels not drawn for a second give their room back (a
  // label that counts makes a new one at every step), pictures of raw
  // images, sizes of labels and vertices of canvases not drawn this frame
  // go at once.
  std::erase_if(pictures_, [&](auto& entry) {
    // A picture last used in frame 100 is kept through frame 160 and goes at the end of frame 161.
    if (frame_ - entry.second.lastFrame <= 60) return false;
    // The spot is given back before the entry goes, since nothing else remembers it.
    if (entry.second.spot) atlas_.Release(*entry.second.spot);
    return true;
  });
  std::erase_if(rawPictures_, [&](const auto& entry) { return entry.second.lastFrame != frame_; });
  std::erase_if(labelScales_, [&](const auto& entry) { return entry.second.second != frame_; });
  std::erase_if(kept_, [&](const auto& entry) { return entry.second.lastFrame != frame_; });
}

// Reads lists_, so it answers only between BeginFrame and EndFrame; outside them the list is empty
// and the answer is false.
bool UiPass::HasCameraCanvas(const Camera& camera) const {
  return std::any_of(lists_.begin(), lists_.end(), [&](const CanvasDrawList& l) {
    return l.canvas->renderMode == RenderMode::ScreenSpaceCamera && l.canvas->worldCamera.get() == &camera;
  });
}

bool UiPass::DrawsWithDepth(const CameraView& v) const {
  // The layer is cut to 0 to 31, as shifting a 32-bit mask further is undefined.
  return std::any_of(lists_.begin(), lists_.end(), [&](const CanvasDrawList& l) {
    return l.canvas->renderMode == RenderMode::WorldSpace &&
           (v.mask & (1u << (l.canvas->object().layer() & 31)));
  });
}

Vec4 UiPass::ScreenToClip(const Vec2& screen, const Frame& f) const {
  // Maps the viewport to -1 to 1 with y up: in a view of 800 by 600 at (0, 0), pixel (400, 150)
  // becomes (0, -0.5). With w = 1 the GPU's division changes nothing.
  const Vec2 ndc = (screen - f.viewOrigin) / f.viewSize * 2.0f - 1.0f;
  return {ndc.x, ndc.y, 0, 1};
}

bool UiPass::OnScreen(const GraphicPlacement& p) const {
  // Tests the box around the four corners, so a rotated graphic may pass although it misses the
  // screen. One that merely touches an edge counts as outside, and so does one whose clip
  // rectangle is empty.
  Vec2 lo = p.screen[0], hi = p.screen[0];
  for (const Vec2& c : p.screen) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  if (hi.x <= 0 || hi.y <= 0 || lo.x >= screen_.x || lo.y >= screen_.y) return false;
  return !p.clip || (p.clip->width > 0 && p.clip->height > 0);
}

void UiPass::Draw(World& /*world*/, const CameraView& v) {
  const uint64_t camera = IdOf(*v.camera);
  // Canvases drawn one after another in the same way share their batches.
  std::optional<Frame> open;
  for (size_t i = 0; i < lists_.size(); ++i) {
    Canvas& c = *lists_[i].canvas;
    Frame f;
    f.viewOrigin = {static_cast<float>(v.x), static_cast<float>(v.y)};
    // Where screen pixel (0, 0) falls in the framebuffer. With v.x = 100 and fbX = 20 the origin
    // is -80, so screen pixel 150 lies at 70, which is 50 pixels into the view.
    f.origin = Vec2(static_cast<float>(v.fbX), static_cast<float>(v.fbY)) - f.viewOrigin;
    f.viewSize = {static_cast<float>(v.width), static_cast<float>(v.height)};
    // The camera is mixed in because the same canvas seen by two cameras has different vertices,
    // and each pair should find its own buffer unchanged next frame.
    f.key = IdOf(c) * 1000003u ^ camera;
    if (c.renderMode == RenderMode::WorldSpace && (v.mask & (1u << (c.object().layer() & 31)))) {
      f.world = true;
      f.ground = c.object().GetComponent<GroundSurface>() != nullptr;
      f.viewProj = v.viewProj;
    } else if (c.renderMode != RenderMode::ScreenSpaceCamera || c.worldCamera.get() != v.camera) {
      continue;
    }
    // Flush sets depth and stencil once for everything gathered, from world and ground, so a
    // change in either must draw what is open first. Projection and colour are already in the
    // vertices and may differ freely.
    if (open && (open->world != f.world || open->ground != f.ground)) {
      Flush(*open);
      open.reset();
    }
    // The first canvas of a run lends its key to the whole run. The origin depends on the view
    // alone, so it holds for the others too.
    if (!open) open = f;
    DrawList(i, f);
  }
  if (open) Flush(*open);
}

void UiPass::DrawOverlays(World& /*world*/, int x, int y, int width, int height) {
  // viewOrigin stays at zero, so screen pixels are measured from the corner of the viewport set
  // below.
  Frame f;
  f.origin = {static_cast<float>(x), static_cast<float>(y)};
  f.viewSize = {static_cast<float>(width), static_cast<float>(height)};
  glViewport(x, y, width, height);
  for (size_t i = 0; i < lists_.size(); ++i) {
    const Canvas& c = *lists_[i].canvas;
    const bool orphan = c.renderMode == RenderMode::ScreenSpaceCamera &&
                        (c.worldCamera.isNull() || !c.worldCamera->isActiveAndEnabled());
    if (c.renderMode == RenderMode::ScreenSpaceOverlay || orphan) DrawList(i, f);
  }
  f.key = 1;  // the overlays' buffer
  gl::ProgramSet* program = renderer_.Program("UI/Default");
  const float screenHeight = static_cast<float>(height);
  // Added after the canvases, so where a label overlaps one it gets a higher layer and lies on
  // top.
  for (const OverlayLabel& label : overlayLabels_) {
    const CachedText& t = *label.picture;
    const float left = label.rect.x + t.layout.x;
    // Label rectangles count y down from the top, clip space counts it up. With a height of 600,
    // rect.y 20 and layout.y 5, the top of the picture is at 575.
    const float top = screenHeight - label.rect.y - t.layout.y;
    const float w = static_cast<float>(t.layout.image.width), h = static_cast<float>(t.layout.image.height);
    const std::array<Vec4, 4> corners = {ScreenToClip({left, top - h}, f), ScreenToClip({left, top}, f),
                                         ScreenToClip({left + w, top}, f),
                                         ScreenToClip({left + w, top - h}, f)};
    AddText(corners, t, {label.color, label.color, label.color, label.color}, program, std::nullopt);
  }
  Flush(f);
}

void UiPass::DrawList(size_t index, const Frame& f) {
  const CanvasDrawList& list = lists_[index];
  for (size_t j = 0; j < list.graphics.size(); ++j) {
    Graphic* g = list.graphics[j];
    // The lists hold plain pointers from BeginFrame, so each graphic is asked again at the moment
    // it is drawn.
    if (IsNull(g) || !g->visible()) continue;
    AddGraphic(*g, list.placements[j], texts_[index].empty() ? nullptr : &texts_[index][j], f);
  }
}

void UiPass::AddGraphic(Graphic& g, const GraphicPlacement& p, const TextDraw* text, const Frame& f) {
  const Color color = g.drawColor();
  if (color.a <= 0.001f) return;
  const Rect r = p.rect;
  // Width and height are divisors below and in TextFor, so an empty rectangle has to stop here.
  if (r.width <= 0 || r.height <= 0) return;
  std::array<Vec2, 4> screen;
  std::array<Vec4, 4> clip;
  if (f.world) {
    // Seen by the camera drawing now, whichever camera the canvas names.
    for (size_t i = 0; i < 4; ++i) {
      clip[i] = f.viewProj * Vec4(p.world[i], 1);
      // Keeps the division finite for a corner in the camera's plane. Only the label size in
      // TextFor uses these screen points; the clip corners keep their true w for the GPU to clip.
      const float cw = std::abs(clip[i].w) > 1e-6f ? clip[i].w : 1e-6f;
      screen[i] = f.viewOrigin + (Vec2(clip[i]) / cw * 0.5f + 0.5f) * f.viewSize;
    }
  } else {
    if (!OnScreen(p)) return;
    screen = p.screen;
    for (size_t i = 0; i < 4; ++i) clip[i] = ScreenToClip(screen[i], f);
  }
  const std::optional<Rect> clipRect = f.world ? std::nullopt : p.clip;
  // An empty or unknown material falls back to the default program; without that one too, the
  // graphic is neither drawn nor counted.
  gl::ProgramSet* program = g.material.empty() ? nullptr : renderer_.Program(g.material);
  if (!program) program = renderer_.Program("UI/Default");
  if (!program) return;
  ++drawn_;
  switch (g.kind()) {
    case GraphicKind::Image: {
      auto& image = static_cast<Image&>(g);
      const std::vector<UiVertex> mesh = image.BuildMesh(r);
      // An image without a sprite takes its white from an atlas page, so panels and labels can
      // share a batch.
      const bool plain = image.activeSprite().empty();
      const auto [white, whiteUv] = plain ? White() : std::pair<GLuint, Vec2>{0, Vec2(0)};
      const GLuint tex = plain ? white : renderer_.TextureFor(image.activeSprite());
      std::vector<Vec4> pos, colors(mesh.size(), ToVec4(color));
      std::vector<Vec2> uv, local;
      pos.reserve(mesh.size());
      uv.reserve(mesh.size());
      local.reserve(mesh.size());
      for (const UiVertex& v : mesh) {
        // Brings a vertex back to fractions of the rectangle: with r.x = -50 and width 100, x = 0
        // gives 0.5.
        pos.push_back(Bilerp(clip, (v.position.x - r.x) / r.width, (v.position.y - r.y) / r.height));
        uv.push_back(plain ? whiteUv : v.uv);
        local.push_back(v.position);
      }
      Modify(g, local, colors.data());
      AddTriangles(pos, uv, colors, tex, program, clipRect);
      break;
    }
    case GraphicKind::RawImage: {
      auto& raw = static_cast<RawImage&>(g);
      const Rect u = raw.uvRect;
      std::array<Vec2, 4> uv = {Vec2{u.x, u.y}, Vec2{u.x, u.y + u.height},
                                Vec2{u.x + u.width, u.y + u.height}, Vec2{u.x + u.width, u.y}};
      const Vec4 c = ToVec4(color);
      GLuint tex = 0;
      // A picture made at run time wins over a named texture, and with neither the quad is plain
      // white.
      if (raw.bitmap && !raw.bitmap->empty()) {
        // Pictures keep their rows top down: the texture is read upside down.
        for (Vec2& q : uv) q.y = 1 - q.y;
        tex = PictureFor(raw);
      } else if (raw.texture.empty()) {
        const auto [white, whiteUv] = White();
        tex = white;
        uv.fill(whiteUv);
      } else {
        tex = renderer_.TextureFor(raw.texture);
      }
      AddQuad(clip, uv, {c, c, c, c}, tex, program, clipRect);
      break;
    }
    case GraphicKind::Text: {
      auto& t = static_cast<Text&>(g);
      TextDraw inScene;
      if (f.world) {
        // The size of a label in the scene depends on the camera drawing now, so its picture is
        // made here and asks for no new spot in the atlas. inScene lives until the end of the
        // case, long enough for AddLabel.
        inScene = TextFor(t, r, screen, true);
        if (inScene.request.pixelSize > 0) inScene.picture = TextTexture(inScene.request, false);
        text = &inScene;
      }
      if (text && text->picture) AddLabel(t, *text, r, screen, clip, f, program, clipRect);
      break;
    }
  }
}

UiPass::TextDraw UiPass::TextFor(Text& t, const Rect& r, const std::array<Vec2, 4>& screen, bool inScene) {
  TextDraw out;
  // Pixels per unit, measured along the bottom and left edges: a rectangle 200 wide that spans 300
  // pixels gives 1.5. Lengths are used so that rotation makes no difference.
  float sx = glm::length(screen[3] - screen[0]) / r.width;
  float sy = glm::length(screen[1] - screen[0]) / r.height;
  // Written as a negated test so that the NaN of 0 / 0, from an empty rectangle, also returns
  // here.
  if (!(sx > 0.001f && sy > 0.001f)) return out;
  bool changing = inScene;
  if (!inScene) {
    const auto [it, fresh] = labelScales_.try_emplace(IdOf(t), sy, frame_);
    auto& [last, seen] = it->second;
    // A screen label counts as changing only if it was also seen last frame and its scale moved by
    // more than one part in ten thousand: from 1 to 1.02 does, a new label does not. Once the
    // scale holds still for a frame, the label gets a picture of its exact size again.
    changing = !fresh && seen == frame_ - 1 && std::abs(last - sy) > 1e-4f * sy;
    last = sy;
    seen = frame_;
  }
  out.stretched = changing;
  if (changing) {
    // The quad keeps the exact size; the picture is a step's size.
    sx = SizeStep(sx);
    sy = SizeStep(sy);
  }
  TextRequest& req = out.request;
  req.runs = t.runs();
  UiMeshModifier* modifier = t.object().GetComponent<UiMeshModifier>();
  out.modified = modifier && modifier->isActiveAndEnabled();
  // The label's alpha is applied when drawing, so a fading label keeps its
  // picture. Under a modifier the glyphs are white and take its colours; a
  // label of one colour is drawn white and takes its colour when drawn, so
  // that its copies in other colours (outlines, shadows) share the picture.
  const float baseAlpha = t.color.a;
  for (TextRun& run : req.runs) {
    // The base alpha is divided out here and multiplied back through out.color: a run of 0.25 in a
    // label of 0.5 is stored as 0.5. A base of zero would divide by zero, so it gives zero.
    run.color.a = baseAlpha > 0 ? std::min(run.color.a / baseAlpha, 1.0f) : 0;
    if (out.modified) run.color = {1, 1, 1, run.color.a};
  }
  const Color tint = t.tint;
  out.color = Vec4(tint.r, tint.g, tint.b, tint.a * baseAlpha);
  const bool oneColour =
      !out.modified && std::all_of(req.runs.begin(), req.runs.end(),
                                   [&](const TextRun& run) { return run.color == req.runs.front().color; });
  // A label wholly in red becomes a white picture with red vertices. Runs of different colours
  // keep them in the picture, as one quad can't carry them.
  if (oneColour && !req.runs.empty()) {
    out.color *= ToVec4(req.runs.front().color);
    for (TextRun& run : req.runs) run.color = {1, 1, 1, 1};
  }
  // A font size of 20 at scale 1.21 gives 24.2, so 24 pixels; tiny labels still get 1.
  req.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * sy)));
  req.runScale = sy;
  req.style = t.fontStyle;
  req.alignment = t.alignment;
  // The box is in the picture's pixels, at the stepped scale, so AddLabel can divide picture sizes
  // by it to get fractions of the rectangle.
  req.boxWidth = r.width * sx;
  req.boxHeight = r.height * sy;
  req.lineSpacing = t.lineSpacing;
  return out;
}

void UiPass::AddLabel(Text& t, const TextDraw& text, const Rect& r, const std::array<Vec2, 4>& screen,
                      const std::array<Vec4, 4>& clip, const Frame& f, gl::ProgramSet* program,
                      const std::optional<Rect>& clipRect) {
  const TextRequest& req = text.request;
  const TextPicture& pic = text.picture->layout;
  // The picture in fractions of the rectangle (y up from its bottom).
  const float s0 = pic.x / req.boxWidth;
  // With a box 100 high, a picture 10 below its top and 50 high, t1 is 0.9 and dt 0.5, so the
  // picture reaches from 0.4 to 0.9.
  const float t1 = 1.0f - pic.y / req.boxHeight;
  const float ds = static_cast<float>(pic.image.width) / req.boxWidth;
  const float dt = static_cast<float>(pic.image.height) / req.boxHeight;
  std::array<Vec4, 4> quad;
  // Only a screen label that is neither rotated nor between size steps may be snapped, because its
  // picture has exactly the size at which it is shown.
  const bool upright = !f.world && std::abs(screen[0].y - screen[3].y) < 0.01f &&
                       std::abs(screen[0].x - screen[1].x) < 0.01f && !text.stretched;
  if (upright) {
    // Whole pixels keep the glyphs sharp.
    const Vec2 topLeft = glm::round(Bilerp(screen, s0, t1));
    const float w = static_cast<float>(pic.image.width), h = static_cast<float>(pic.image.height);
    quad = {ScreenToClip(topLeft + Vec2(0, -h), f), ScreenToClip(topLeft, f),
            ScreenToClip(topLeft + Vec2(w, 0), f), ScreenToClip(topLeft + Vec2(w, -h), f)};
  } else {
    // Mixing the clip corners lets the picture follow rotation, perspective and the exact size of
    // a stretched label.
    quad = {Bilerp(clip, s0, t1 - dt), Bilerp(clip, s0, t1), Bilerp(clip, s0 + ds, t1),
            Bilerp(clip, s0 + ds, t1 - dt)};
  }
  std::array<Vec4, 4> colors;
  colors.fill(text.color);
  if (text.modified) {
    // The same corners in the label's local rectangle space.
    const float left = r.x + s0 * r.width, right = r.x + (s0 + ds) * r.width;
    const float top = r.y + t1 * r.height, bottom = r.y + (t1 - dt) * r.height;
    // In the corner order of quad, since colour i goes to corner i. The modifier sees the exact
    // place, not the one rounded to pixels.
    const std::array<Vec2, 4> local = {Vec2{left, bottom}, Vec2{left, top}, Vec2{right, top},
                                       Vec2{right, bottom}};
    Modify(t, local, colors.data());
  }
  AddText(quad, *text.picture, colors, program, clipRect);
}

void UiPass::AddText(const std::array<Vec4, 4>& corners, const CachedText& picture,
                     const std::array<Vec4, 4>& colors, gl::ProgramSet* program,
                     const std::optional<Rect>& clipRect) {
  std::array<Vec2, 4> uv = kQuadUv;
  GLuint texture = picture.own.get();
  if (picture.spot) {
    texture = atlas_.texture(picture.spot->page);
    // Maps 0 to 1 into the picture's part of the page: with uv 0.25 and uvSize 0.5, the far corner
    // is at 0.75.
    for (Vec2& q : uv) q = picture.spot->uv + q * picture.spot->uvSize;
  }
  AddQuad(corners, uv, colors, texture, program, clipRect);
}

// Finds the picture of a request or draws and uploads it. The pointer leads into a std::map, so
// adding or erasing other entries leaves it valid. Null means the rasteriser gave no picture; that
// is not remembered, so the next call tries again.
const UiPass::CachedText* UiPass::TextTexture(const TextRequest& request, bool atlas) {
  const std::string key = TextKey(request);
  auto it = pictures_.find(key);
  if (it != pictures_.end() && it->second.spot) {
    // Drawn anew when its page was emptied to make room, and, a few a
    // frame, when it is left on an older page.
    const gl::TextAtlas::Spot spot = *it->second.spot;
    // Only callers that want the atlas move a picture, at most four a frame, which spreads the
    // cost of filling a new page.
    const bool moves = atlas && !atlas_.Current(spot) && moves_ < kMovesPerFrame;
    if (moves || !atlas_.Holds(spot)) {
      if (moves) ++moves_;
      atlas_.Release(spot);
      pictures_.erase(it);
      it = pictures_.end();
    }
  }
  if (it == pictures_.end()) {
    if (!raster_) raster_ = std::make_unique<TextRaster>();
    auto pic = raster_->Draw(request);
    if (!pic) return nullptr;
    CachedText c;
    if (atlas) c.spot = atlas_.Add(pic->image, frame_);
    // Reached for labels in the scene and for pictures the atlas gave no spot.
    if (!c.spot) c.own = gl::UploadImage(pic->image, false, false);
    c.layout = std::move(*pic);
    // Frees the pixels after the upload; width and height stay, as the quads are sized from them.
    c.layout.image.rgba.clear();
    c.layout.image.rgba.shrink_to_fit();
    it = pictures_.emplace(key, std::move(c)).first;
  }
  // Stamped on every use, hit or new, to keep EndFrame from dropping the picture; the atlas is
  // told the frame as well.
  it->second.lastFrame = frame_;
  if (it->second.spot) atlas_.Use(*it->second.spot, frame_);
  return &it->second;
}

std::pair<GLuint, Vec2> UiPass::White() {
  // Asks for the page the last atlas element used, so that a plain panel can join the batch of the
  // text before it.
  const gl::TextAtlas::Spot white = atlas_.White(lastAtlasPage_);
  return {atlas_.texture(white.page), white.uv};
}

GLuint UiPass::PictureFor(const RawImage& raw) {
  PictureTexture& p = rawPictures_[IdOf(raw)];
  p.lastFrame = frame_;
  const std::shared_ptr<const Bitmap>& picture = raw.bitmap;
  // Compares which Bitmap it is, not its pixels, so new pixels must come as a new Bitmap. If the
  // old one is gone the lock gives null, which never equals the caller's picture, even when a new
  // one has the same address.
  if (p.texture && p.shown.lock() == picture) return p.texture.get();
  if (!p.texture) p.texture = gl::MakeTexture();
  glBindTexture(GL_TEXTURE_2D, p.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Same size: the storage is reused, as for the frames of a video. A new entry has size zero and
  // takes the other branch, which also sets the sampling once for the texture.
  if (p.width == picture->width && p.height == picture->height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture->width, picture->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture->rgba.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter needs mipmaps, and without them the texture would not be
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    p.width = picture->width;
    p.height = picture->height;
  }
  p.shown = picture;
  return p.texture.get();
}

void UiPass::AddQuad(const std::array<Vec4, 4>& c, const std::array<Vec2, 4>& uv,
                     const std::array<Vec4, 4>& colors, GLuint texture, gl::ProgramSet* program,
                     const std::optional<Rect>& clipRect) {
  std::array<Vertex, 6> v;
  size_t k = 0;
  // Two triangles that share the diagonal from bottom left to top right.
  for (const int i : {0, 1, 2, 0, 2, 3}) v[k++] = {c[i], uv[i], colors[i]};
  AddElement(v.data(), v.size(), texture, program, clipRect);
}

void UiPass::AddTriangles(const std::vector<Vec4>& pos, const std::vector<Vec2>& uv,
                          const std::vector<Vec4>& colors, GLuint texture, gl::ProgramSet* program,
                          const std::optional<Rect>& clipRect) {
  scratch_.clear();
  // The three lists must be equally long, and every three vertices form a triangle, as Flush draws
  // plain triangles.
  for (size_t i = 0; i < pos.size(); ++i) scratch_.push_back({pos[i], uv[i], colors[i]});
  AddElement(scratch_.data(), scratch_.size(), texture, program, clipRect);
}

void UiPass::AddElement(const Vertex* v, size_t count, GLuint texture, gl::ProgramSet* program,
                        const std::optional<Rect>& clipRect) {
  // A missing program is caught here, as DrawOverlays passes the default one on unchecked.
  if (count == 0 || !program) return;
  Element e{texture, program, clipRect, vertices_.size(), count};
  // Where it lies on the screen; behind the camera counts as everywhere.
  Vec2 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < count; ++i) {
    const Vec4& p = v[i].position;
    const Vec2 ndc = p.w > 1e-6f ? Vec2(p) / p.w : Vec2(0);
    // One vertex behind the camera sets the bounds to the extremes, and the vertices after it
    // can't shrink them again. The element then counts as overlapping and keeps its place in the
    // order.
    lo = p.w > 1e-6f ? glm::min(lo, ndc) : Vec2(-1e30f);
    hi = p.w > 1e-6f ? glm::max(hi, ndc) : Vec2(1e30f);
  }
  e.bounds = Vec4(lo, hi);
  vertices_.insert(vertices_.end(), v, v + count);
  if (atlas_.IsPage(texture)) lastAtlasPage_ = texture;
  elements_.push_back(e);
}

void UiPass::BatchElements() {
  // Each element lies one layer over the highest one it overlaps; within a
  // layer nothing overlaps, so a layer may be drawn in any order: by texture.
  const auto overlap = [](const Vec4& a, const Vec4& b) {
    // Strict comparisons: elements that only share an edge don't overlap and may stay in one
    // layer.
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
  };
  // The search is quadratic: a very long list keeps its order instead.
  const bool reorder = elements_.size() <= 1024;
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Above 1024 elements each gets a layer of its own, so the sort changes nothing. At 1024 the
    // search compares at most 523,776 pairs.
    int layer = reorder ? 0 : static_cast<int>(i);
    for (size_t j = 0; reorder && j < i; ++j) {
      // Take a panel, a text over it and a second panel elsewhere: the layers are 0, 1 and 0, so
      // both panels are drawn together and then the text, in two batches instead of three.
      if (elements_[j].layer >= layer && overlap(elements_[i].bounds, elements_[j].bounds))
        layer = elements_[j].layer + 1;
    }
    elements_[i].layer = layer;
  }
  std::vector<const Element*> order;
  order.reserve(elements_.size());
  for (const Element& e : elements_) order.push_back(&e);
  // Stable, so elements that tie stay in the order they were added. Clips are only split into with
  // and without; different rectangles still make separate batches.
  std::stable_sort(order.begin(), order.end(), [](const Element* a, const Element* b) {
    if (a->layer != b->layer) return a->layer < b->layer;
    if (a->texture != b->texture) return a->texture < b->texture;
    if (a->program != b->program) return a->program < b->program;
    return a->clip.has_value() < b->clip.has_value();
  });
  ordered_.clear();
  batches_.clear();
  for (const Element* e : order) {
    // A batch may run on into the next layer, because GL draws the triangles of one call in order
    // and the upper ones still land on top.
    const bool joins = !batches_.empty() && batches_.back().texture == e->texture &&
                       batches_.back().program == e->program && batches_.back().clip == e->clip;
    if (!joins) batches_.push_back({e->texture, e->program, e->clip, ordered_.size(), 0});
    ordered_.insert(ordered_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(e->first),
                    vertices_.begin() + static_cast<std::ptrdiff_t>(e->first + e->count));
    batches_.back().count += e->count;
  }
}

template <class Positions>
void UiPass::Modify(Graphic& g, const Positions& local, Vec4* colors) {
  UiMeshModifier* modifier = g.object().GetComponent<UiMeshModifier>();
  if (!modifier || !modifier->isActiveAndEnabled()) return;
  std::vector<UiColoredVertex> vertices;
  vertices.reserve(local.size());
  for (size_t i = 0; i < local.size(); ++i) {
    const Vec4& c = colors[i];
    vertices.push_back({local[i], Color{c.r, c.g, c.b, c.a}});
  }
  modifier->ModifyMesh(vertices);
  if (vertices.size() != local.size()) return;  // a modifier may recolour, not reshape
  // Only the colours are taken back; positions the modifier changed are dropped.
  for (size_t i = 0; i < vertices.size(); ++i) colors[i] = ToVec4(vertices[i].color);
}

void UiPass::Flush(const Frame& f) {
  // With nothing gathered no GL state is touched and the key is not stamped, so EndFrame drops its
  // buffer.
  if (elements_.empty()) return;
  BatchElements();
  glBindVertexArray(vao_.get());
  // A canvas drawn as it was last frame draws from the buffer it filled
  // then; a buffer is written at most once a frame, before it is drawn from.
  KeptVertices& kept = kept_[f.key];
  // The key was already drawn this frame, so these vertices go through the shared stream instead.
  // Either way the buffer must be left bound for BindVertexLayout.
  if (kept.lastFrame == frame_) {
    renderer_.streams.Upload(ordered_.data(), ordered_.size() * sizeof(Vertex));
    ++renderer_.stats.uiUploads;
  } else {
    if (!kept.buffer) kept.buffer = gl::MakeBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, kept.buffer.get());
    // Compares every vertex in batch order, so a mere change of order uploads too. Textures and
    // clips are not compared: they live in batches_, which is rebuilt at each flush.
    if (kept.vertices != ordered_) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Vertex)),
                   ordered_.data(), GL_DYNAMIC_DRAW);
      kept.vertices = ordered_;
      ++renderer_.stats.uiUploads;
    }
    kept.lastFrame = frame_;
  }
  BindVertexLayout();
  // A canvas seen from behind, or mirrored by a negative scale, would otherwise vanish.
  glDisable(GL_CULL_FACE);
  if (f.ground) {
    // Cut by the openings and kept under the rims, as the ground is: the
    // scene just drawn left them marked in the stencil.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0x00);
    // Draws only where the stencil is zero, and the write mask of zero leaves the marks as they
    // are.
    glStencilFunc(GL_EQUAL, 0, 0xFF);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  glEnable(GL_BLEND);
  // Alpha is added up as coverage: 0.5 over 0.5 gives 0.75, where the colour's factors would give
  // 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Graphics of one canvas lie in one plane, so they rely on draw order among themselves: depth
  // may be tested but not written.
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
      // Clip rectangles are in screen pixels and glScissor wants framebuffer pixels: with an
      // origin of -80, x = 100.5 becomes 20.5 and is rounded down to 20.
      glScissor(static_cast<GLint>(std::floor(f.origin.x + c.x)),
                static_cast<GLint>(std::floor(f.origin.y + c.y)), static_cast<GLsizei>(std::ceil(c.width)),
                static_cast<GLsizei>(std::ceil(c.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++renderer_.stats.drawCalls;
    ++renderer_.stats.uiDrawCalls;
  }
  // Puts back what later passes depend on: the stencil and depth masks also govern glClear, which
  // would skip those buffers with the masks left off. Depth testing and culling stay as set above.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // Emptied so that the next canvas starts anew; ordered_ and batches_ are cleared by
  // BatchElements.
  vertices_.clear();
  elements_.clear();
}

}  // namespace engine
