#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class World;
class SceneObject;
class Collider;
class BoxCollider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The world's physics on Bullet: bodies, static colliders and trigger volumes
// mirrored from scene objects, a 32-layer collision matrix, trigger stay and
// exit reports, and raycasts. Stepped by the world once per fixed step.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void SetGravity(const Vec3& g);
  Vec3 gravity() const { return gravity_; }

  // Layer pairs that never touch. Symmetric; applies from the next step.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  void Step(float dt);

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                     uint32_t layerMask = kAllLayers, bool hitTriggers = true);

  size_t bodyCount() const;
  size_t awakeBodyCount() const;
  size_t triggerCount() const;

  // Called by the physics components.
  void ObjectChanged(SceneObject& object);
  void LayerChanged(SceneObject& object);
  void ColliderGone(Collider& collider);
  void RigidbodyChanged(Rigidbody& body);
  // A component that hears collisions went live (+1) or quiet (-1) on `object`.
  void CollisionListenerChanged(SceneObject& object, int delta);
  void AddForce(Rigidbody& body, const Vec3& force, int mode);
  Vec3 Velocity(const Rigidbody& body) const;
  void SetVelocity(Rigidbody& body, const Vec3& v);
  Vec3 AngularVelocity(const Rigidbody& body) const;
  void SetSleeping(Rigidbody& body, bool sleeping);
  bool Sleeping(const Rigidbody& body) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  World& world_;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace engine
