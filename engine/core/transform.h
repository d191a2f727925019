#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Placement of a scene object relative to its parent. The world matrix is
// cached and recomputed on demand; changing a transform marks it and all of
// its descendants stale.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  Transform* parent() const;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  void SetLocalScale(const Vec3& s);
  void SetLocalScale(float s) { SetLocalScale(Vec3(s)); }
  void SetLocal(const Vec3& p, const Quat& q, const Vec3& s);

  Vec3 position() const { return Vec3(localToWorld()[3]); }
  // Kept with the world matrix: the physics asks for them of every body and
  // every collider in a hole's volume at each step.
  Quat rotation() const {
    localToWorld();
    return worldRotation_;
  }
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  // World scale, ignoring any shear a rotated parent with uneven scale makes.
  Vec3 lossyScale() const {
    localToWorld();
    return worldScale_;
  }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);

  Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  // Bumped each time the world matrix is recomputed after a change, so that
  // systems mirroring it (physics) can tell whether it moved.
  uint64_t worldVersion() const {
    localToWorld();
    return worldVersion_;
  }

  // The world matrix the object is drawn with: while the window draws
  // between two ticks of the game's rules, its place that far between them
  // (World::interpolation()); otherwise localToWorld(). `version` changes
  // whenever `toWorld` does, for what caches by it.
  struct Drawn {
    const Mat4& toWorld;
    uint64_t version;
    bool betweenTicks;
  };
  Drawn drawn() const;
  // Drawn where it is in this tick, not eased there from where it was: for
  // a teleport (a revive, a mark laid somewhere new).
  void Snap();

 private:
  friend class SceneObject;
  friend class Interpolation;
  void MarkDirty();
  void NoteMove();

  SceneObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool dirty_ = true;
  mutable uint64_t worldVersion_ = 0;
  // Interpolation's bookkeeping: the tick of the last change and the slot of
  // the place kept from before it; the picture whose drawn matrix is held.
  uint32_t movedTick_ = 0;
  int32_t movedSlot_ = -1;
  uint32_t drawnStamp_ = 0;
  int32_t drawnSlot_ = -1;
};

}  // namespace engine
