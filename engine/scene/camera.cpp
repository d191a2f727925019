/*
 * Builds a camera's view and projection matrices and converts points between the world and screen
 * pixels. The viewport's pixel size gives the aspect ratio, which shapes the projection;
 * projection times view takes a world point to the screen, and the inverse takes a pixel back to a
 * ray. The conversions use viewMatrix(), so between ticks they can differ slightly from the
 * picture, which uses drawnView(). Nothing is cached: each call reads the current fields,
 * transform and screen.
 */
#include "engine/scene/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

int Camera::liveListSlot() const { return World::LiveSlot<Camera>(); }

Camera* Camera::main() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  // The first in the tree, as a walk would find it.
  Camera* found = nullptr;
  for (Camera* c : w->Live<Camera>()) {
    if (!c->object().CompareTag("MainCamera")) continue;
    // The live list need not be in tree order, so each match is compared with the earliest one so
    // far.
    if (!found || w->TreeOrderLess(c->object(), found->object())) found = c;
  }
  return found;
}

Vec2 Camera::pixelSize() const {
  const Screen& s = object().world().screen();
  return {static_cast<float>(s.width) * viewport.width, static_cast<float>(s.height) * viewport.height};
}

float Camera::aspect() const {
  const Vec2 p = pixelSize();
  // A viewport without height gives 1, which keeps the projection free of a division by zero.
  return p.y > 0 ? p.x / p.y : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Scale is left out, so scaling the object does not zoom or skew the view.
  const Mat4 placement = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(placement);
}

Camera::DrawnView Camera::drawnView() const {
  const Transform& t = transform();
  const Transform::Drawn drawn = t.drawn();
  if (!drawn.betweenTicks) return {viewMatrix(), t.position()};
  // The placement without its scale, as viewMatrix() takes it.
  const Mat4& m = drawn.toWorld;
  Mat4 placement(1.0f);
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 column(m[axis]);
    const float length = glm::length(column);
    placement[axis] = Vec4(length > 0 ? column / length : Vec3(0), 0);
  }
  placement[3] = m[3];
  return {glm::inverse(placement), Vec3(m[3])};
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    // With size 5 and aspect 2 the view spans -10 to 10 across and -5 to 5 upwards.
    const float h = orthographicSize, w = orthographicSize * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
  const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  const Vec3 ndc = Vec3(clip) / w;
  const Vec2 size = pixelSize();
  const Screen& s = object().world().screen();
  const float x0 = viewport.x * static_cast<float>(s.width), y0 = viewport.y * static_cast<float>(s.height);
  // In perspective clip.w is already the depth along the view; in orthographic it is 1 for every
  // point, so the depth comes from view space.
  const float distance = orthographic ? (viewMatrix() * Vec4(world, 1)).z : clip.w;
  return {x0 + (ndc.x + 1) * 0.5f * size.x, y0 + (ndc.y + 1) * 0.5f * size.y, distance};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Vec2 size = pixelSize();
  const Screen& s = object().world().screen();
  const Vec2 local = screen - Vec2(viewport.x * static_cast<float>(s.width), viewport.y * static_cast<float>(s.height));
  const Vec2 ndc = {local.x / size.x * 2 - 1, local.y / size.y * 2 - 1};
  const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  // Depth runs from -1 at the near plane to 1 at the far plane, matching the NO projections, so
  // the ray starts on the near plane.
  Vec4 nearPoint = inv * Vec4(ndc, -1, 1);
  Vec4 farPoint = inv * Vec4(ndc, 1, 1);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray r;
  r.origin = Vec3(nearPoint);
  r.direction = glm::normalize(Vec3(farPoint - nearPoint));
  return r;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Ray r = ScreenPointToRay(Vec2(screen));
  const Vec3 forward = transform().forward();
  // z is the distance along the view direction, not along the ray.
  if (orthographic) return r.origin + forward * (screen.z - nearClip);
  const float along = glm::dot(r.direction, forward);
  // A ray 60 degrees off forward has along = 0.5, so depth 10 lies 20 units along it.
  return transform().position() + r.direction * (along > 1e-6f ? screen.z / along : 0.0f);
}

}  // namespace engine
