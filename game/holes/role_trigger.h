#pragma once

#include "engine/core/component.h"

namespace sinkhole {

class BaseHole;

// The swallow volume of an arena hole ("ColliderTrigger"). While something
// stays inside it: a smaller hole whose opening lies wholly inside this one
// is swallowed, and a building that fits the opening is claimed, moved onto
// this hole's layer so that it falls through the ground into the pit.
class RoleTrigger final : public engine::Component {
 public:
  engine::Ref<BaseHole> Hole;

  void OnCreate() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void SwallowHole(BaseHole& hole, engine::Collider& other);
  void ClaimBuilding(BaseHole& hole, engine::Collider& other);
};

}  // namespace sinkhole
