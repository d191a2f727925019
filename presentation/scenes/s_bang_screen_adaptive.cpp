/*
 * Converts a fixed pixel shift into UI units and applies it once to the element's own local
 * position, along the screen's longer side.
 */
#include "presentation/scenes/s_bang_screen_adaptive.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "framework/ui/ui_manager.h"

namespace sinkhole {

void SBangScreenAdaptive::OnStart() {
  Odd = 1.8f;
  const engine::Screen& s = object().world().screen();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  if (w <= 0 || h <= 0) return;
  const engine::Vec2 reference = vorn::UiManager::FixedSize;
  engine::Vec3 p = transform().localPosition();
  if (w < h) {
    // If the reference width is 1080 and the screen is 1440 pixels wide, 96 pixels become 72
    // units.
    Offset = reference.x / w * FixOffset;
    if (h / w > Odd) p.y -= Offset;
  } else {
    Offset = reference.y / h * FixOffset;
    if (w / h > Odd) p.x += Offset;
  }
  transform().SetLocalPosition(p);
}

}  // namespace sinkhole
