/*
 * Arranges the active children of an object in a grid, row by row. Layout collects the children
 * that have a RectTransform, asks Columns how many fit in a row, and derives each position from
 * the child's index.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

int GridLayoutGroup::Columns(int count) const {
  const int fixed = std::max(1, constraintCount);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      return fixed;
    case GridConstraint::FixedRowCount:
      // Rounds up, so 7 children in 3 rows need (7 + 2) / 3 = 3 columns. At least 1 is returned
      // because Layout divides by it.
      return std::max(1, (count + fixed - 1) / fixed);
    case GridConstraint::Flexible:
      break;
  }
  const RectTransform* own = object().GetComponent<RectTransform>();
  const float width = own ? own->rect().width : cellSize.x;
  const float pitch = cellSize.x + spacing.x;
  // The last column needs no gap after it, hence the extra spacing: width 320, cells of 100 and
  // gaps of 10 give 330 / 110 = 3.
  return pitch > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x) / pitch))) : 1;
}

void GridLayoutGroup::Layout() {
  std::vector<RectTransform*> cells;
  for (SceneObject* child : object().children()) {
    if (!child->activeSelf()) continue;
    if (auto* r = child->GetComponent<RectTransform>()) cells.push_back(r);
  }
  const int columns = Columns(static_cast<int>(cells.size()));
  for (size_t i = 0; i < cells.size(); ++i) {
    RectTransform& r = *cells[i];
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const float x = static_cast<float>(col) * (cellSize.x + spacing.x);
    const float y = static_cast<float>(row) * (cellSize.y + spacing.y);
    const Vec2 corner{0, 1};
    if (r.anchorMin() != corner || r.anchorMax() != corner) r.SetAnchors(corner, corner);
    if (r.sizeDelta() != cellSize) r.SetSizeDelta(cellSize);
    // Positions the pivot, with y negative going down from the top left anchor: row 1 with height
    // 100, gap 10 and pivot 0.5 gives -110 - 50 = -160.
    const Vec2 at{x + r.pivot().x * cellSize.x, -y - (1 - r.pivot().y) * cellSize.y};
    if (r.anchoredPosition() != at) r.SetAnchoredPosition(at);
  }
}

}  // namespace engine
