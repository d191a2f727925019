/*
 * Recolours a finished mesh in two passes, first measuring its vertical extent, then blending. The
 * extent covers all vertices, so several lines of text share one gradient.
 */
#include "presentation/animation/s_text_gradient.h"

#include <algorithm>

namespace sinkhole {

void STextGradient::ModifyMesh(std::vector<engine::UiColoredVertex>& vertices) {
  if (vertices.empty()) return;
  float bottom = vertices[0].position.y, top = vertices[0].position.y;
  for (const auto& v : vertices) {
    bottom = std::min(bottom, v.position.y);
    top = std::max(top, v.position.y);
  }
  const float height = top - bottom;
  for (auto& v : vertices) {
    // A flat label (no height) takes the bottom colour throughout.
    const float t = height > 0 ? (v.position.y - bottom) / height : 0.0f;
    // With bottom 10 and top 30, a vertex at 20 gets an even mix.
    v.color = engine::Color::Lerp(bottomColor, topColor, t);
  }
}

}  // namespace sinkhole
