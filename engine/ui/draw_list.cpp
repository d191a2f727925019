#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

int ModeRank(RenderMode m) {
  switch (m) {
    case RenderMode::WorldSpace:
      return 0;
    case RenderMode::ScreenSpaceCamera:
      return 1;
    case RenderMode::ScreenSpaceOverlay:
      return 2;
  }
  return 0;
}

// What a child's placement follows from: the object above it.
struct Above {
  Mat4 toCanvas{1.0f};  // into the root canvas's local space
  Rect rect;            // zero for an object without a rectangle
  std::optional<Rect> clip;
};

// The root canvas a walk is under.
struct Root {
  bool placements = false;
  bool screenSpace = true;
  Vec2 base{0, 0};  // the canvas rectangle's bottom left, in its local space
  float scale = 1;  // pixels per canvas unit
};

Rect Bounds(const std::array<Vec2, 4>& c) {
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Overlap(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Lays the object out against the one above it (a root canvas lays itself out).
Above Place(SceneObject& o, const Above* above, const Root& root, GraphicPlacement& out) {
  Above here;
  const RectTransform* rt = o.GetComponent<RectTransform>();
  if (above) {
    if (rt) rt->SyncWithin(above->rect);
    here.toCanvas = above->toCanvas * RectTransform::LocalPlacement(o.transform());
    here.clip = above->clip;
  }
  here.rect = rt ? rt->RectWithin(above ? above->rect : rt->parentRect()) : Rect{};
  const Rect& r = here.rect;
  const Vec2 local[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  out.rect = r;
  if (root.screenSpace) {
    for (int i = 0; i < 4; ++i)
      out.screen[i] = (Vec2(here.toCanvas * Vec4(local[i], 0, 1)) - root.base) * root.scale;
    const RectMask2D* mask = o.GetComponent<RectMask2D>();
    if (rt && mask && mask->isActiveAndEnabled()) {
      here.clip = here.clip ? Overlap(*here.clip, Bounds(out.screen)) : Bounds(out.screen);
    }
  } else {
    // Drawn where it is at the moment drawn, as the scene it lies in is.
    const Mat4 m = o.transform().drawn().toWorld;
    for (int i = 0; i < 4; ++i) out.world[i] = Vec3(m * Vec4(local[i], 0, 1));
  }
  out.clip = here.clip;
  return here;
}

void Visit(SceneObject& o, CanvasDrawList* list, std::vector<CanvasDrawList>& out, const Above* above,
           Root& root) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  if (Canvas* c = o.GetComponent<Canvas>()) {
    if (!c->enabled()) return;  // a switched-off nested canvas hides its tree
    if (!list) {
      out.push_back({c, {}, {}});
      list = &out.back();
      if (root.placements) {
        root.screenSpace = c->screenSpace();
        const RectTransform* rt = o.GetComponent<RectTransform>();
        const Rect r = rt ? rt->rect() : Rect{};
        root.base = {r.x, r.y};
        root.scale = root.screenSpace ? c->scaleFactor() : 1.0f;
      }
    }
  }
  GraphicPlacement placement;
  Above here;
  if (root.placements && list) here = Place(o, above, root, placement);
  if (list) {
    for (Graphic* g : o.GetComponents<Graphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      list->graphics.push_back(g);
      if (root.placements) list->placements.push_back(placement);
    }
  }
  for (SceneObject* child : o.children()) {
    // `out` grows only where no canvas is above, so a `list` in use stays valid.
    Visit(*child, list, out, list ? &here : nullptr, root);
  }
}

}  // namespace

std::vector<CanvasDrawList> CollectUiDrawList(const World& world, bool placements) {
  std::vector<CanvasDrawList> out;
  for (Canvas* c : Canvas::Enabled(world)) {
    Root root;
    root.placements = placements;
    if (c->isRootCanvas()) Visit(c->object(), nullptr, out, nullptr, root);
  }
  std::stable_sort(out.begin(), out.end(), [](const CanvasDrawList& a, const CanvasDrawList& b) {
    const int ra = ModeRank(a.canvas->renderMode), rb = ModeRank(b.canvas->renderMode);
    if (ra != rb) return ra < rb;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  return out;
}

}  // namespace engine
