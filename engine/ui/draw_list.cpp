/*
 * Flattens the UI of a world into one list of graphics per root canvas, ordered back to front. It
 * starts from the enabled root canvases, walks each tree depth first, then sorts the resulting
 * lists by render mode and sorting order.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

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

void Visit(SceneObject& o, CanvasDrawList* list, std::vector<CanvasDrawList>& out) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  if (Canvas* c = o.GetComponent<Canvas>()) {
    if (!c->enabled()) return;  // a switched-off nested canvas hides its tree
    // Only the first canvas on the way down opens a list; graphics under nested canvases join
    // their root's list.
    if (!list) {
      out.push_back({c, {}});
      list = &out.back();
    }
  }
  if (list) {
    for (Graphic* g : o.GetComponents<Graphic>()) {
      if (g->isActiveAndEnabled()) list->graphics.push_back(g);
    }
  }
  for (SceneObject* child : o.children()) {
    // `out` grows only where no canvas is above, so a `list` in use stays valid.
    Visit(*child, list, out);
  }
}

}  // namespace

std::vector<CanvasDrawList> CollectUiDrawList(const World& world) {
  std::vector<CanvasDrawList> out;
  for (Canvas* c : Canvas::Enabled(world)) {
    // Nested canvases are reached through their root; visiting them here too would list their
    // graphics twice.
    if (c->isRootCanvas()) Visit(c->object(), nullptr, out);
  }
  // The sort must be stable: canvases equal in mode and sortingOrder keep the hierarchy order in
  // which Enabled returned them.
  std::stable_sort(out.begin(), out.end(), [](const CanvasDrawList& a, const CanvasDrawList& b) {
    const int ra = ModeRank(a.canvas->renderMode), rb = ModeRank(b.canvas->renderMode);
    if (ra != rb) return ra < rb;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  return out;
}

}  // namespace engine
