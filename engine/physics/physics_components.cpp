/*
 * Passes changes of colliders and rigid bodies on to the PhysicsWorld of their object. Setters
 * store the value and, on an active component, mark the object for a rebuild; velocity, force and
 * sleep calls go to the simulated body instead. Layer changes take a cheaper path that rebuilds
 * nothing.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// ---- Collider ----

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  // Volumes that hold this collider hear it leave while isTrigger() still gives the old value; the
  // rebuild then files it as the other kind.
  if (isActiveAndEnabled()) object().world().physics().ColliderGone(*this);
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return object().GetComponent<Rigidbody>(); }

void Collider::ShapeChanged() {
  if (isActiveAndEnabled()) object().world().physics().ObjectChanged(object());
}

void Collider::OnEnable() { object().world().physics().ObjectChanged(object()); }

void Collider::OnDisable() {
  PhysicsWorld& physics = object().world().physics();
  // The exit goes out now, while the collider still exists; its shape leaves the simulation later,
  // at the next flush.
  physics.ColliderGone(*this);
  physics.ObjectChanged(object());
}

void Collider::OnLayerChanged() {
  if (isActiveAndEnabled()) object().world().physics().LayerChanged(object());
}

// ---- BoxCollider ----

void BoxCollider::SetSize(const Vec3& s) {
  size_ = s;
  ShapeChanged();
}

Vec3 BoxCollider::worldCenter() const { return transform().TransformPoint(center()); }

// A mirrored scale still gives positive extents: size 2 at scale -3 gives 3.
Vec3 BoxCollider::worldHalfExtents() const { return glm::abs(size_ * transform().lossyScale()) * 0.5f; }

// ---- Rigidbody ----

void Rigidbody::Changed() {
  if (isActiveAndEnabled()) object().world().physics().RigidbodyChanged(*this);
}

void Rigidbody::SetMass(float m) {
  // Bullet takes mass 0 for an immovable body, so a tiny positive mass is the floor.
  mass_ = std::max(m, 1e-4f);
  Changed();
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(d, 0.0f);
  Changed();
}

void Rigidbody::SetKinematic(bool k) {
  if (kinematic_ == k) return;
  kinematic_ = k;
  Changed();
}

void Rigidbody::SetUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  Changed();
}

void Rigidbody::SetFreezeRotation(bool f) {
  freezeRotation_ = f;
  Changed();
}

Vec3 Rigidbody::velocity() const { return object().world().physics().Velocity(*this); }

void Rigidbody::SetVelocity(const Vec3& v) { object().world().physics().SetVelocity(*this, v); }

Vec3 Rigidbody::angularVelocity() const { return object().world().physics().AngularVelocity(*this); }

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!isActiveAndEnabled()) return;
  object().world().physics().AddForce(*this, force, static_cast<int>(mode));
}

void Rigidbody::Sleep() { object().world().physics().SetSleeping(*this, true); }

void Rigidbody::WakeUp() { object().world().physics().SetSleeping(*this, false); }

bool Rigidbody::IsSleeping() const { return object().world().physics().Sleeping(*this); }

void Rigidbody::OnEnable() { object().world().physics().ObjectChanged(object()); }

void Rigidbody::OnDisable() { object().world().physics().ObjectChanged(object()); }

void Rigidbody::OnLayerChanged() {
  if (isActiveAndEnabled()) object().world().physics().LayerChanged(object());
}

}  // namespace engine
