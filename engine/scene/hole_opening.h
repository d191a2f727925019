#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// An opening in the ground at this object's position: the ground is not
// drawn inside it, a dark pit goes down below it and a rim ring lies around
// it. Sizes are local units and follow the object's world scale, so a hole
// that grows by scaling its object widens its opening with it.
class HoleOpening final : public Component {
 public:
  float radius = 0.5f;     // of the opening
  float rimWidth = 0.06f;  // of the ring around it
  float depth = 2.0f;      // of the pit below the ground
  Color rimColor{1, 1, 1, 1};
  Color pitColor{0.02f, 0.02f, 0.04f, 1};
  // Where something stands between the camera and the opening, the opening
  // is drawn over it as a dimmed silhouette with its rim: the player's own
  // hole is never lost behind a building.
  bool seenThrough = false;

  // World-space sizes: local values times the larger horizontal scale.
  float worldScale() const;
  float worldRadius() const { return radius * worldScale(); }
  float worldRimWidth() const { return rimWidth * worldScale(); }
  float worldDepth() const { return depth * worldScale(); }
  int liveListSlot() const override;
};

// Marks the renderers on its object, and a world-space canvas on it, as
// lying at ground level: the ground itself and whatever lies flat in its
// plane (lines and tiles painted on it, a stage flush with it, marks left on
// it). Openings cut them as they cut the ground, and the rims lie over them.
// What stands on the ground, or falls into a hole, is not marked: it stays
// whole over an opening and is seen inside the pit.
class GroundSurface final : public Component {};

}  // namespace engine
