/*
 * Derives a hole's size factor from its object's world scale.
 */
#include "engine/scene/hole_opening.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

float HoleOpening::worldScale() const {
  const Vec3 s = transform().lossyScale();
  // Scale (2, 9, -3) gives 3: height is ignored, mirroring has no effect.
  return std::max(std::abs(s.x), std::abs(s.z));
}

int HoleOpening::liveListSlot() const { return World::LiveSlot<HoleOpening>(); }

}  // namespace engine
