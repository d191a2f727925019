#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

// Shifts an image while its button is held down: at once to TargetPosition
// on press, back to where it stood at start on release.
class ButtonPressShift : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> MoveImg;
  engine::Vec3 TargetPosition{0, 0, 0};
  engine::Vec3 StartPosition{0, 0, 0};

  void OnStart() override;
  void BtnOnDown(engine::SceneObject* btn);
  void BtnOnUp(engine::SceneObject* btn);
};

// The game's copy.
class ButtonAnim final : public ButtonPressShift {};

}  // namespace sinkhole

namespace vorn {
// The framework's copy; it behaves exactly like the game's.
class ButtonAnim final : public sinkhole::ButtonPressShift {};
}  // namespace vorn
