#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A vertex of a UI graphic as the renderer is about to draw it: position in
// the graphic's local rectangle space and its colour.
struct UiColoredVertex {
  Vec2 position;
  Color color;
};

// Changes the geometry of the graphic on the same object before it is
// drawn (colour gradients and the like). For a text label the vertices are
// the corners of the text as drawn, and the glyphs take the vertex colours
// as they are, instead of the label's colours.
class UiMeshModifier : public Component {
 public:
  virtual void ModifyMesh(std::vector<UiColoredVertex>& vertices) = 0;
};

}  // namespace engine
