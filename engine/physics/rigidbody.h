#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ForceMode {
  Force,           // mass-dependent, over the step
  Acceleration,    // mass-independent, over the step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

// Makes its object a moving physics body, simulated by the world's physics.
// The colliders on the same object give it its shape.
class Rigidbody final : public Component {
 public:
  float mass() const { return mass_; }
  void SetMass(float m);
  // Linear drag: velocity is reduced by drag × velocity per second.
  float drag() const { return drag_; }
  void SetDrag(float d);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool f);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 private:
  void Changed();

  float mass_ = 1;
  float drag_ = 0;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
};

}  // namespace engine
