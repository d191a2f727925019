/*
 * Reads the pointer every update and turns press, hold and release into knob movement and
 * callbacks. OnStart records the rest positions and the canvas scale. TouchDown then decides
 * through isOnArea whether later TouchMove calls have any effect, and TouchUp or Reset clears that
 * flag. The press origin and the pointer are both kept in screen pixels and divided by
 * scaleFactor, so that distances compare with joystickRadius.
 */
#include "framework/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace vorn {
namespace {

engine::Canvas* RootCanvasOf(engine::SceneObject* o) {
  engine::Canvas* c = o ? o->GetComponentInParent<engine::Canvas>() : nullptr;
  return c ? c->rootCanvas() : nullptr;
}

}  // namespace

engine::Vec2 Joystick::pointer() const { return object().world().input().pointerPosition(); }

void Joystick::OnStart() {
  selfDefaultPosition = self().position();
  engine::Canvas* canvas = RootCanvasOf(joystick ? joystick.get() : &object());
  scaleFactor = canvas ? canvas->scaleFactor() : 1.0f;
  // One side above 1 is enough to convert all four values. A width of 400 units at scale 1.5 on a
  // screen 1920 pixels wide becomes 600 / 1920 = 0.3125.
  if (touchArea.width > 1 || touchArea.height > 1) {
    const engine::Screen& s = object().world().screen();
    const float w = static_cast<float>(std::max(1, s.width)), h = static_cast<float>(std::max(1, s.height));
    touchArea = {touchArea.x * scaleFactor / w, touchArea.y * scaleFactor / h,
                 touchArea.width * scaleFactor / w, touchArea.height * scaleFactor / h};
  }
  if (engine::SceneObject* knob = joystick.get()) joystickDefaultLocalPos = knob->transform().localPosition();
  // ReplaceImmediate does nothing until this is set, and it may be set only once the rest
  // positions above are recorded.
  isStarted = true;
  isOnArea = false;
  ReplaceImmediate();
  ApplyVisible();
}

void Joystick::Update() {
  if (!m_enabled) return;
  const engine::Input& in = object().world().input();
  // Press, hold and release are tested in this order, so a press and release reported in the same
  // update still start the stick before ending it.
  if (in.pointerDown()) TouchDown();
  if (in.pointerHeld()) TouchMove();
  if (in.pointerUp()) TouchUp();
}

void Joystick::TouchDown() {
  const engine::Vec2 p = pointer();
  const engine::Screen& s = object().world().screen();
  const float w = static_cast<float>(std::max(1, s.width)), h = static_cast<float>(std::max(1, s.height));
  isOnArea = touchArea.Contains({p.x / w, p.y / h});
  if (!isOnArea) return;
  engine::Canvas* canvas = RootCanvasOf(&object());
  if (locked) {
    // The knob's middle on screen; on an overlay canvas that is its world position.
    const engine::Vec3 knob = joystick ? joystick->transform().position() : self().position();
    touchOrigin = engine::Vec3(canvas ? canvas->WorldToScreen(knob) : engine::Vec2(knob), 0);
  } else {
    touchOrigin = engine::Vec3(p, 0);
    self().SetPosition(canvas ? canvas->ScreenToWorld(p) : engine::Vec3(p, 0));
  }
  if (OnTouchDown) OnTouchDown();
}

void Joystick::TouchMove() {
  if (!isOnArea) return;
  const float f = scaleFactor > 0 ? scaleFactor : 1.0f;
  const engine::Vec2 o = engine::Vec2(touchOrigin) / f;
  const engine::Vec2 c = pointer() / f;
  const float d = glm::distance(c, o);
  // This close to the origin the direction is not meaningful, so knob and data stay as they are
  // and nothing is reported.
  if (d < 0.01f) return;
  const float rad = std::atan2(c.y - o.y, c.x - o.x);
  float r = d;
  if (engine::SceneObject* knob = joystick.get()) {
    // Only a stick with a knob is capped. With radius 200 and a distance of 300, r is 200 and
    // power 1; without a knob r stays 300 and power is 1.5.
    r = std::min(d, joystickRadius);
    knob->transform().SetLocalPosition(joystickDefaultLocalPos +
                                       engine::Vec3(r * std::cos(rad), r * std::sin(rad), 0));
  }
  if (!OnTouchMove) return;
  data.power = joystickRadius != 0 ? r / joystickRadius : 0;
  data.radians = rad;
  data.angle = rad * 57.29578f;
  // Straight down gives an angle of -90, which becomes 270 here.
  data.angle360 = data.angle < 0 ? data.angle + 360 : data.angle;
  data.x = std::cos(rad);
  data.y = std::sin(rad);
  OnTouchMove(data);
}

void Joystick::TouchUp() {
  isOnArea = false;
  ReplaceImmediate();
  if (OnTouchUp) OnTouchUp();
}

void Joystick::ReplaceImmediate() {
  if (!isStarted) return;
  // A locked base is never moved by a press, so it is not moved back either.
  if (!locked) self().SetPosition(selfDefaultPosition);
  if (engine::SceneObject* knob = joystick.get()) knob->transform().SetLocalPosition(joystickDefaultLocalPos);
}

void Joystick::Reset() {
  // With the flag cleared, a pointer that is still held no longer moves the stick; only a new
  // press inside the area starts it again.
  isOnArea = false;
  ReplaceImmediate();
}

void Joystick::SetStickEnabled(bool value) {
  m_enabled = value;
  if (isStarted) Reset();
}

void Joystick::OnDisable() {
  if (isStarted) Reset();
}

void Joystick::SetVisible(bool value) {
  m_visible = value;
  if (isStarted) ApplyVisible();
}

void Joystick::ApplyVisible() {
  // Only the images are switched, so an invisible stick still reacts to the pointer.
  if (auto* img = object().GetComponent<engine::Image>()) img->SetEnabled(m_visible);
  if (engine::SceneObject* knob = joystick.get()) {
    if (auto* img = knob->GetComponent<engine::Image>()) img->SetEnabled(m_visible);
  }
}

}  // namespace vorn
