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

  void OnCreate() override;
  void SetParent(engine::SceneObject* hole);
  void SetDefault();
  void SetPlay();
  void SkinSetting(bool state);
  void Change(int level);
  static void ActiveCameraGrey(bool state);

 private:
  void OpenWindowFor(int level);

  static inline engine::Ref<engine::Component> GreyEffect;
  static inline engine::Ref<engine::SceneObject> _obj;
};

}  // namespace sinkhole
