#pragma once

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Graphic;
}

namespace sinkhole {

// On a floating text (a score that rises from the hole): each copy starts a
// little to the side of the last one, pops in and fades out over its life,
// so that a quick run of them reads as a fountain of points instead of a
// smear of overlapping labels. It moves the text below its object, never the
// object itself, which the screen tweens.
class FloatFade final : public engine::Component {
 public:
  float hold = 0.12f;    // seconds fully there
  float life = 0.45f;    // seconds until it has faded out
  float spread = 110;    // the text starts up to this far to either side
  float rise = 50;       // and up to this far above its object
  float popScale = 1.35f;
  float popTime = 0.08f;

  void OnStart() override;
  void Update() override;

  // Where the n-th copy starts, in -1..1 (across) and 0..1 (up): well
  // spread, never random, so the game's random numbers stay the game's.
  static engine::Vec2 Offset(unsigned n);

 private:
  void Apply();
  float age_ = 0;
  engine::Vec3 baseScale_{1, 1, 1};
  // The graphics below with the alpha the template gave them.
  std::vector<std::pair<engine::Ref<engine::Graphic>, float>> graphics_;
  static inline unsigned count_ = 0;
};

}  // namespace sinkhole
