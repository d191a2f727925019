#pragma once

#include "engine/core/math.h"

namespace engine {

// An oriented box: centre, axes (columns of a rotation) and half extents.
struct Obb {
  Vec3 center;
  Mat3 axes;
  Vec3 half;
};

// Separating-axis test of two oriented boxes (touching counts as overlapping).
bool Intersects(const Obb& a, const Obb& b);

}  // namespace engine
