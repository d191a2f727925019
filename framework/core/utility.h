#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace vorn {

// Raycasts from the screen into the world, and the pointer-over-UI test.
//
// layerMask and bOperation: with bOperation the mask is a layer number
// (1 << (layer mod 32)); without it the mask is used as the bit mask itself.
class Utility {
 public:
  // With a touch: the first touch is over a UI object; otherwise, only in a
  // frame in which the primary button went down: the mouse is over one.
  bool IsPointerOverObject() const;

  static uint32_t MaskOf(int layerMask, bool bOperation);

  static bool GetRaycastHit(const engine::Ray& ray, float maxDistance, engine::RaycastHit& hit);
  static bool GetRaycastHit(const engine::Ray& ray, float maxDistance, engine::RaycastHit& hit, int layerMask,
                            bool bOperation);
  static engine::RaycastHit GetRaycastHit(const engine::Ray& ray, float maxDistance);
  static engine::RaycastHit GetRaycastHit(const engine::Ray& ray, float maxDistance, int layerMask, bool bOperation);

  // The transform hit by the ray from `camera` through a screen point, or nothing.
  static engine::Transform* GetRaycastHitTarget(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                                float maxDistance);
  static engine::Transform* GetRaycastHitTarget(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                                float maxDistance, int layerMask, bool bOperation);

  // The world point hit; (0, 0, 0) for no hit or no camera.
  static engine::Vec3 GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                         float maxDistance);
  static engine::Vec3 GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint,
                                         float maxDistance, int layerMask, bool bOperation);
  static bool GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint, float maxDistance,
                                 engine::Vec3& point);
  static bool GetRaycastHitPoint(const engine::Camera* camera, const engine::Vec2& screenPoint, float maxDistance,
                                 engine::Vec3& point, int layerMask, bool bOperation);

  // The same from the main camera through the pointer.
  static engine::Transform* GetRaycastHitTargetByMousePoint(float distance);
  static engine::Transform* GetRaycastHitTargetByMousePoint(int layerMask, float distance, bool bOperation);
  static engine::Vec3 GetRaycastHitPointByMousePoint(float distance);
  static engine::Vec3 GetRaycastHitPointByMousePoint(int layerMask, float distance, bool bOperation);
};

}  // namespace vorn
