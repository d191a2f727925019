#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_mesh_modifier.h"

namespace sinkhole {

// Colours a label (or image) from bottomColor at its lowest vertex to
// topColor at its highest, in place of its own colours.
class STextGradient final : public engine::UiMeshModifier {
 public:
  engine::Color topColor{1, 1, 1, 1};
  engine::Color bottomColor{0, 0, 0, 1};

  void ModifyMesh(std::vector<engine::UiColoredVertex>& vertices) override;
};

}  // namespace sinkhole
