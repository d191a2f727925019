#include "game/holes/follow_camera.h"

#include "engine/core/scene_object.h"
#include "engine/scene/render_components.h"
#include "engine/tween/tween.h"
#include "game/holes/base_hole.h"
#include "presentation/effects/s_camera_transparent.h"

namespace sinkhole {
namespace {
// The grey screen effect lives in the presentation layer; the rig only
// switches it, so it looks it up by its type name.
engine::Component* FindByTypeName(engine::SceneObject& root, std::string_view type) {
  if (engine::Component* c = root.GetComponentByTypeName(type)) return c;
  for (engine::SceneObject* child : root.children()) {
    if (engine::Component* c = FindByTypeName(*child, type)) return c;
  }
  return nullptr;
}
}  // namespace

void FollowCamera::OnCreate() {
  if (!sceneCamera) sceneCamera = object().GetComponentInChildren<engine::Camera>(true);
  _obj = &object();
  // The reference is static and outlives a rig, so it is emptied to make the next switch search
  // below this one.
  GreyEffect.reset();
  MaxSize = 7;
  ShadowDistance = 480;
  HoleMaxLevel = 20;
}

void FollowCamera::SetParent(engine::SceneObject* hole) {
  if (!hole) return;
  Target = hole;
  object().SetParent(hole, true);
  transform().SetLocalPosition({0, 0, 0});
}

void FollowCamera::SetDefault() {
  // A pull-back still under way must not carry the new pose off again.
  engine::tween::Kill(object());
  transform().SetLocalEulerAngles({0, 0, 0});
  transform().SetPosition({0, 0, 0});
  transform().SetLocalScale(kDefaultScale);
  if (engine::Camera* cam = SceneCamera()) {
    cam->transform().SetLocalPosition({0, 25, -29});
    cam->transform().SetLocalEulerAngles({40, 0, 0});
    cam->fieldOfView = 50;
  }
  engine::RenderSettings::Current().shadowDistance = kDefaultShadowDistance;
}

void FollowCamera::SetPlay() {
  transform().SetLocalScale(1.2f);
  if (engine::Camera* cam = SceneCamera()) {
    cam->transform().SetLocalPosition({0, 25, -30});
    cam->transform().SetLocalEulerAngles({40, 0, 0});
    cam->fieldOfView = 30;
  }
  engine::RenderSettings::Current().shadowDistance = 60;
  OpenWindowFor(1);
}

void FollowCamera::SkinSetting(bool state) {
  if (engine::Camera* cam = SceneCamera()) {
    engine::tween::LocalRotate(cam->object(), {state ? 54.0f : 40.0f, 0, 0}, 0.3f);
  }
}

void FollowCamera::Change(int level) {
  transform().SetLocalEulerAngles({-5.0f * static_cast<float>(level) / 20.0f, 0, 0});
  const float scale = ((MaxSize - 1) / static_cast<float>(HoleMaxLevel)) * static_cast<float>(level) + 1;
  engine::tween::Scale(object(), scale, 0.3f).SetEase(engine::Ease::OutCirc);
  engine::RenderSettings::Current().shadowDistance =
      ShadowDistance / static_cast<float>(HoleMaxLevel) * static_cast<float>(level) + 60;
  OpenWindowFor(level);
}

// What stands in the way opens about the followed hole, a little wider than
// its opening, so that what it is about to swallow shows too.
void FollowCamera::OpenWindowFor(int level) {
  engine::Camera* cam = SceneCamera();
  if (auto* fader = cam ? cam->object().GetComponent<SCameraTransparent>() : nullptr) {
    fader->WindowRadius = std::max(3.0f, 0.9f * BaseHole::RadiusOf(level));
  }
}

void FollowCamera::PullBack(int growths, float seconds) {
  const float back = 1 + kPullBackPerGrowth * static_cast<float>(growths);
  engine::tween::Scale(object(), kDefaultScale * back, seconds).SetEase(engine::Ease::OutCirc);
  // The shadows reach as far as the view does.
  engine::RenderSettings::Current().shadowDistance = kDefaultShadowDistance * back;
}

void FollowCamera::ActiveCameraGrey(bool state) {
  // An unsuccessful search leaves the reference empty, so the next call searches again.
  if (!GreyEffect && _obj) GreyEffect = FindByTypeName(*_obj, "GreyShaderEffect");
  if (engine::Component* grey = GreyEffect.get()) grey->SetEnabled(state);
}

}  // namespace sinkhole
