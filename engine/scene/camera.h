#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A view into the world. Perspective or orthographic; looks along its
// object's +z. Screen points are pixels with the origin at the bottom left.
class Camera final : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float depth = 0;             // drawing order: higher draws later
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;
  Rect viewport{0, 0, 1, 1};  // fractions of the screen

  // The camera drawing the game: the first enabled camera tagged
  // "MainCamera", else none.
  static Camera* main();

  float aspect() const;
  Vec2 pixelSize() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // The view the picture is taken from: between the last two ticks while the
  // window draws between them (Transform::drawn), else viewMatrix().
  struct DrawnView {
    Mat4 view;
    Vec3 position;
  };
  DrawnView drawnView() const;

  // (x, y) in pixels; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Ray ScreenPointToRay(const Vec2& screen) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  int liveListSlot() const override;
};

}  // namespace engine
