#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Lays out the active children of its object in cells of one size, left to
// right and then down, starting at the rectangle's top left corner. Children
// may run past the rectangle (a strip that scrolls under a mask).
class GridLayoutGroup final : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 1;

  // Places the children now; also done every frame before drawing.
  void Layout();
  void LateUpdate() override { Layout(); }
  void OnEnable() override { Layout(); }

 private:
  int Columns(int count) const;
};

}  // namespace engine
