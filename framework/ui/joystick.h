#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vorn {

// One report of the stick: the direction from the press point to the
// pointer (0 to the right, 90° up) and how far, as a fraction of the radius.
struct JoystickData {
  float radians = 0;   // -π … π
  float angle = 0;     // -180 … 180
  float angle360 = 0;  // 0 … 360
  float power = 0;     // 0 … 1 with a knob
  float x = 0;         // cos radians
  float y = 0;         // sin radians
};

// A virtual thumb stick on a UI image (the base) with a knob child. A press
// inside touchArea starts it (the base jumps to the press unless locked);
// while held the knob follows the pointer up to joystickRadius and every
// frame OnTouchMove reports direction and strength; a release puts it back.
//
// The stick's own switch and visibility are stickEnabled / visible; the
// component's SetEnabled works as for any component (switching it off also
// puts the stick back, without OnTouchUp).
class Joystick : public engine::Component {
 public:
  std::function<void()> OnTouchDown;
  std::function<void(const JoystickData&)> OnTouchMove;
  std::function<void()> OnTouchUp;  // on every release, also of a press outside the area

  engine::Ref<engine::SceneObject> joystick;  // the knob
  float joystickRadius = 200;                 // canvas units
  // Where a press starts the stick, in fractions of the screen (origin
  // bottom left), half-open; a width or height above 1 means canvas units,
  // converted when the stick starts.
  engine::Rect touchArea{0, 0, 1, 1};
  bool locked = false;  // the base stays put; the knob's middle is the origin

  JoystickData data;
  engine::Vec3 touchOrigin{0, 0, 0};  // screen pixels of the press (or the knob, locked)
  float scaleFactor = 1;              // pixels per canvas unit of the knob's canvas
  engine::Vec3 selfDefaultPosition{0, 0, 0};
  engine::Vec3 joystickDefaultLocalPos{0, 0, 0};
  bool isStarted = false;
  bool isOnArea = false;

  engine::Transform& self() const { return transform(); }

  bool stickEnabled() const { return m_enabled; }
  void SetStickEnabled(bool value);
  bool visible() const { return m_visible; }
  void SetVisible(bool value);
  void Reset();
  void ReplaceImmediate();

  void OnStart() override;
  void Update() override;
  void OnDisable() override;

 private:
  void TouchDown();
  void TouchMove();
  void TouchUp();
  void ApplyVisible();
  engine::Vec2 pointer() const;

  bool m_enabled = true;
  bool m_visible = true;
};

}  // namespace vorn
