#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

class GKMapTool;

// Steers the level hole as a good player would: each frame it looks at the
// blocks still lying ahead within reach and aims at the lane where most of
// them are, nearest first. It writes the steering value the HUD's drag
// would write.
class LevelBot final : public engine::Component {
 public:
  engine::Ref<GKMapTool> Map;
  // 1 plays as well as it can; lower values play like a less practised
  // player: they re-aim less often, aim less exactly and look less far ahead;
  // 0 never steers, so the hole runs straight down the middle.
  float skill = 1;
  // Above 0, the bot plays like someone trying the game for the first time
  // instead, whatever its skill: it looks up only every so many seconds and
  // then drags roughly towards the middle of the blocks coming up.
  float aimInterval = 0;
  void Update() override;

  // The steering towards the best lane for a hole at `position` with `radius`.
  float Steer(const engine::Vec3& position, float radius) const;
  // The x of that lane (the hole's own x when nothing lies ahead).
  float Aim(const engine::Vec3& position, float radius) const;
  // The middle of the blocks lying within `span` ahead of `position` (its
  // own x when there are none).
  float Middle(const engine::Vec3& position, float span) const;

 private:
  void Look(const engine::Vec3& at, float radius);
  int framesToNextLook_ = 0;
  float aimX_ = 0;
  float aimError_ = 0;
};

}  // namespace sinkhole
