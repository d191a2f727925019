#pragma once

#include "engine/core/component.h"

namespace vorn {

// Base of components that react to collisions: override any of the three.
class BaseCollision : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision&) override {}
  void OnCollisionStay(const engine::Collision&) override {}
  void OnCollisionExit(const engine::Collision&) override {}
};

// Base of components on a trigger volume: override any of the three.
class BaseTrigger : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override {}
  void OnTriggerStay(engine::Collider&) override {}
  void OnTriggerExit(engine::Collider&) override {}
};

}  // namespace vorn
