/*
 * Turns screen points into rays and asks the current world's physics what they hit, returning the
 * hit record, the transform or the world point. The pointer variants supply the main camera and
 * the pointer position, then call the camera variants. Those without a layer argument pass -1 as a
 * raw mask, and the camera variants end in the GetRaycastHit overload that converts the mask.
 * Separately, a test asks the event system whether a touch or press is over a UI object.
 */
#include "framework/core/utility.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/ui/event_system.h"

namespace vorn {

using engine::Ray;
using engine::RaycastHit;

namespace {
engine::PhysicsWorld& Physics() { return engine::World::Current().physics(); }
engine::Vec2 Pointer() { return engine::World::Current().input().pointerPosition(); }
}  // namespace

// A missing world or event system counts as not over UI. Touches are checked before the mouse
// button, and without either the answer is false even if the pointer rests on a UI object.
bool Utility::IsPointerOverObject() const {
  engine::World* w = engine::World::CurrentOrNull();
  engine::EventSystem* events = engine::EventSystem::current();
  if (!w || !events) return false;
  const engine::Input& in = w->input();
  if (in.touchCount() > 0) return events->IsPointerOverGameObject(in.pointerPosition());
  if (in.pointerDown()) return events->IsPointerOverGameObject(in.pointerPosition());
  return false;
}

// As a layer number, 3 gives 8 and 35 also gives 8, since 35 mod 32 is 3. The cast to unsigned
// keeps the shift within 0 to 31 for negative input: -1 becomes layer 31. As a raw mask, -1 sets
// all 32 bits.
uint32_t Utility::MaskOf(int layerMask, bool bOperation) {
  if (bOperation) return 1u << (static_cast<unsigned>(layerMask) % 32u);
  return static_cast<uint32_t>(layerMask);
}

bool Utility::GetRaycastHit(const Ray& ray, float maxDistance, RaycastHit& hit) {
  return Physics().Raycast(ray, hit, maxDistance);
}

bool Utility::GetRaycastHit(const Ray& ray, float maxDistance, RaycastHit& hit, int layerMask, bool bOperation) {
  return Physics().Raycast(ray, hit, maxDistance, MaskOf(layerMask, bOperation));
}

// The hit-or-miss result is dropped here; use the bool overload where the two must be told apart.
RaycastHit Utility::GetRaycastHit(const Ray& ray, float maxDistance) {
  RaycastHit hit;
  GetRaycastHit(ray, maxDistance, hit);
  return hit;
}

RaycastHit Utility::GetRaycastHit(const Ray& ray, float maxDistance, int layerMask, bool bOperation) {
  RaycastHit hit;
  GetRaycastHit(ray, maxDistance, hit, layerMask, bOperation);
  return hit;
}

engine::Transform* Utility::GetRaycastHitTarget(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                                float maxDistance) {
  return GetRaycastHitTarget(camera, screenPoint, maxDistance, -1, false);
}

engine::Transform* Utility::GetRaycastHitTarget(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                                float maxDistance, int layerMask, bool bOperation) {
  if (!camera) return nullptr;
  RaycastHit hit;
  if (!GetRaycastHit(camera->ScreenPointToRay(screenPoint), maxDistance, hit, layerMask, bOperation)) return nullptr;
  // The collider is read only after a successful raycast, since a miss returns above.
  return &hit.collider->transform();
}

engine::Vec3 Utility::GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                         float maxDistance) {
  engine::Vec3 p;
  GetRaycastHitPoint(camera, screenPoint, maxDistance, p);
  return p;
}

// A real hit at the world origin looks the same as a miss here; the bool overload separates them.
engine::Vec3 Utility::GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                         float maxDistance, int layerMask, bool bOperation) {
  engine::Vec3 p;
  GetRaycastHitPoint(camera, screenPoint, maxDistance, p, layerMask, bOperation);
  return p;
}

bool Utility::GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint, float maxDistance,
                                 engine::Vec3& point) {
  return GetRaycastHitPoint(camera, screenPoint, maxDistance, point, -1, false);
}

bool Utility::GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint, float maxDistance,
                                 engine::Vec3& point, int layerMask, bool bOperation) {
  // Cleared first so that both failure exits leave (0, 0, 0) rather than the caller's earlier
  // value.
  point = engine::Vec3(0);
  if (!camera) return false;
  RaycastHit hit;
  if (!GetRaycastHit(camera->ScreenPointToRay(screenPoint), maxDistance, hit, layerMask, bOperation)) return false;
  point = hit.point;
  return true;
}

engine::Transform* Utility::GetRaycastHitTargetByMousePoint(float distance) {
  return GetRaycastHitTarget(engine::Camera::main(), Pointer(), distance);
}

// The layer mask comes before the distance here, the reverse of the camera variants. int and float
// convert to each other implicitly, so swapped arguments still compile.
engine::Transform* Utility::GetRaycastHitTargetByMousePoint(int layerMask, float distance, bool bOperation) {
  return GetRaycastHitTarget(engine::Camera::main(), Pointer(), distance, layerMask, bOperation);
}

engine::Vec3 Utility::GetRaycastHitPointByMousePoint(float distance) {
  return GetRaycastHitPoint(engine::Camera::main(), Pointer(), distance);
}

engine::Vec3 Utility::GetRaycastHitPointByMousePoint(int layerMask, float distance, bool bOperation) {
  return GetRaycastHitPoint(engine::Camera::main(), Pointer(), distance, layerMask, bOperation);
}

}  // namespace vorn
