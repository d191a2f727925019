/*
 * Keeps a scene object's local position, rotation and scale, and derives its world placement from
 * them when someone asks. The local setters report the move to Interpolation, store the value and
 * mark the subtree stale; localToWorld() later goes up through the parents and refills the cached
 * matrix, rotation and scale. The world-space setters convert their argument into the parent's
 * space and end in the local setters, so they take the same steps.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::MarkDirty() {
  if (dirty_) return;  // a stale node's descendants are already stale
  dirty_ = true;
  for (auto& child : owner_.children_) child->transform_.MarkDirty();
}

void Transform::NoteMove() {
  Interpolation& in = owner_.world().interpolation();
  if (in.tracking()) in.NoteMove(*this);
}

void Transform::Snap() { owner_.world().interpolation().NoteSnap(*this); }

Transform::Drawn Transform::drawn() const {
  const Interpolation& in = owner_.world().interpolation();
  // Versions of eased pictures never meet those of the world matrix.
  constexpr uint64_t kBetweenTicks = uint64_t{1} << 63;
  if (const Mat4* m = in.DrawnMatrix(*this)) return {*m, kBetweenTicks | in.drawStamp(), true};
  return {localToWorld(), worldVersion(), false};
}

void Transform::SetLocalPosition(const Vec3& p) {
  // Goes before the assignment, because the place kept for easing is the one from before the
  // change.
  NoteMove();
  localPosition_ = p;
  dirty_ = false;  // force the walk: descendants may be clean
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  NoteMove();
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  NoteMove();
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocal(const Vec3& p, const Quat& q, const Vec3& s) {
  NoteMove();
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

const Mat4& Transform::localToWorld() const {
  if (!dirty_) return world_;
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  const Transform* p = parent();
  if (p) {
    // The parent's call has to come first: it refreshes the parent's worldRotation_ and
    // worldScale_, which the next two lines read directly.
    world_ = p->localToWorld() * local;
    worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
    worldScale_ = p->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
  ++worldVersion_;
  return world_;
}

void Transform::SetPosition(const Vec3& p) {
  const Transform* par = parent();
  // For an unrotated parent at x = 10 with scale 2, a world x of 14 becomes a local x of (14 - 10)
  // / 2 = 2.
  SetLocalPosition(par ? Vec3(glm::inverse(par->localToWorld()) * Vec4(p, 1)) : p);
}

void Transform::SetRotation(const Quat& q) {
  const Transform* par = parent();
  SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetRotation(q);
  SetPosition(p);
}

void Transform::Translate(const Vec3& delta, Space space) {
  if (space == Space::World) {
    SetPosition(position() + delta);
  } else {
    // The offset is turned but not scaled, so its length stays in world units even on a scaled
    // object.
    SetPosition(position() + rotation() * delta);
  }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = QuatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the other branch multiplies on
    // the left, about the world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1));
}

}  // namespace engine
