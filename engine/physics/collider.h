#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;

// A collision volume. Colliders of an object without a rigid body are static;
// with one they move with it. A trigger reports what is inside it instead of
// colliding.
class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);

  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 protected:
  void ShapeChanged();

 private:
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
};

// An axis-aligned box in the object's own space, scaled by its world scale.
class BoxCollider final : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

  // World-space centre and half extents along the object's axes.
  Vec3 worldCenter() const;
  Vec3 worldHalfExtents() const;

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
