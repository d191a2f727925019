#pragma once

#include "engine/core/component.h"
#include "engine/scene/camera.h"

namespace sinkhole {

// The camera rig: the scene camera hangs on it behind and above, and the rig
// is attached to the hole being played. A few fixed poses set the view.
class FollowCamera final : public engine::Component {
 public:
  // Set in the template, else the first camera below the rig.
  engine::Ref<engine::Camera> sceneCamera;
  engine::Camera* SceneCamera() const { return sceneCamera.get(); }

  engine::Ref<engine::SceneObject> Target;
  float MaxSize = 7;
  float ShadowDistance = 480;
  int HoleMaxLevel = 20;
  // Rig scale of the default pose, and how much further back each growth of
  // the level hole draws it.
  static constexpr float kDefaultScale = 1.4f;
  static constexpr float kPullBackPerGrowth = 0.12f;
  static constexpr float kDefaultShadowDistance = 140;

  void OnCreate() override;
  void SetParent(engine::SceneObject* hole);
  void SetDefault();
  void SetPlay();
  void SkinSetting(bool state);
  void Change(int level);
  // Level mode: the view draws back a little with each growth of the hole,
  // as quickly as the opening widens, so the wider opening keeps its room
  // on the screen. The default pose brings it close again.
  void PullBack(int growths, float seconds);
  static void ActiveCameraGrey(bool state);

 private:
  void OpenWindowFor(int level);

  static inline engine::Ref<engine::Component> GreyEffect;
  static inline engine::Ref<engine::SceneObject> _obj;
};

}  // namespace sinkhole
