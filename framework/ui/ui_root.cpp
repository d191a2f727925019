/*
 * Builds the UI's camera, canvas and event system under one root and configures them. The static
 * uiRoot links the pieces: each part refreshes it, then adds its engine components only if the
 * root has none of that kind yet. The canvas gets its camera through the root, so the camera must
 * be stored there before the canvas is made. The chained setters do nothing while their engine
 * component is missing.
 */
#include "framework/ui/ui_root.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"

namespace vorn {

namespace {
UiRoot* FirstRoot(const engine::Component& c) { return c.object().world().FindFirst<UiRoot>(); }
}  // namespace

vorn::UiCamera* UiRoot::UiCamera() const { return camera_.get(); }
vorn::UiCanvas* UiRoot::UiCanvas() const { return canvas_.get(); }
UiEventSystem* UiRoot::UIEventSystem() const { return eventSystem_.get(); }

void UiRoot::OnCreate() {
  uiRoot = this;
  // A camera already under the root marks it as prebuilt; its canvas is then taken as found, and
  // none is created.
  vorn::UiCamera* camera = object().GetComponentInChildren<vorn::UiCamera>(true);
  if (!camera) {
    // The camera comes first, so that it exists when the canvas looks for it.
    camera_ = SceneExtend::AddChildComponent<vorn::UiCamera>(&object());
    canvas_ = SceneExtend::AddChildComponent<vorn::UiCanvas>(&object());
  } else {
    camera_ = camera;
    canvas_ = object().GetComponentInChildren<vorn::UiCanvas>(true);
  }
  // Only a live one counts: the one inside a hand-placed root that the
  // manager just switched off would leave the UI deaf.
  UiEventSystem* events = object().world().FindFirst<UiEventSystem>();
  if (!events) {
    events = SceneExtend::AddChildComponent<UiEventSystem>(&object());
  }
  eventSystem_ = events;
}

void UiRoot::OnEnable() { uiRoot = this; }

void UiRoot::OnDisable() {
  // Another root may have taken over in the meantime, and switching off the old one must not clear
  // the new one's entry.
  if (uiRoot.get() == this) uiRoot.reset();
}

void UiCamera::OnCreate() {
  UiRoot::uiRoot = FirstRoot(*this);
  UiRoot* root = UiRoot::uiRoot.get();
  // When the root already holds an engine camera, camera_ stays empty: Camera() returns null and
  // the setters change nothing.
  if (root && root->object().GetComponentInChildren<engine::Camera>(true)) return;
  camera_ = object().AddComponent<engine::Camera>();
  // Only a starting value; Set() replaces it with depth only.
  camera_->clearFlags = engine::ClearFlags::Skybox;
  Set();
}

UiCamera& UiCamera::SetFlag(int flag) {
  if (engine::Camera* c = camera_.get()) {
    // The cast is done only for 1 to 4; any other number is logged and the camera keeps its
    // present flag.
    if (flag >= 1 && flag <= 4) {
      c->clearFlags = static_cast<engine::ClearFlags>(flag);
    } else {
      Log::Warning("UiCamera: no clear flag ", flag);
    }
  }
  return *this;
}

UiCamera& UiCamera::SetMask(std::string_view) {
  if (engine::Camera* c = camera_.get()) c->cullingMask = engine::kUiLayerMask;
  return *this;
}

UiCamera& UiCamera::SetMask(int layer) {
  // Bits, not a layer index: 32 selects layer 5 alone, while 5 (binary 101) selects layers 0 and
  // 2.
  if (engine::Camera* c = camera_.get()) c->cullingMask = static_cast<uint32_t>(layer);
  return *this;
}

UiCamera& UiCamera::SetDepth(int depth) {
  if (engine::Camera* c = camera_.get()) c->depth = static_cast<float>(depth);
  return *this;
}

// Clearing only depth keeps the picture of the cameras drawn earlier, so the UI appears on top of
// the game instead of replacing it.
void UiCamera::Set() { SetFlag(kClearDepthOnly).SetMask("UI").SetDepth(10); }

void UiCanvas::OnCreate() {
  UiRoot::uiRoot = FirstRoot(*this);
  UiRoot* root = UiRoot::uiRoot.get();
  if (root && root->object().GetComponentInChildren<engine::Canvas>(true)) return;
  canvas_ = object().AddComponent<engine::Canvas>();
  scaler_ = object().AddComponent<engine::CanvasScaler>();
  object().AddComponent<engine::GraphicRaycaster>();
  // Runs after the components are added, since it writes to both canvas_ and scaler_, and skips
  // whichever is empty.
  Set();
}

UiCanvas& UiCanvas::SetReferenceResolution(const engine::Vec2& size) {
  // UiManager::_size starts as (0, 0), so a design size that was not given yet leaves the current
  // reference alone.
  if (engine::CanvasScaler* s = scaler_.get(); s && size != engine::Vec2(0, 0)) s->referenceResolution = size;
  return *this;
}

UiCanvas& UiCanvas::SetRanderCamera(engine::Camera* camera) {
  if (engine::Canvas* c = canvas_.get()) c->worldCamera = camera;
  return *this;
}

void UiCanvas::Set() {
  if (engine::Canvas* c = canvas_.get()) c->renderMode = engine::RenderMode::ScreenSpaceCamera;
  if (engine::CanvasScaler* s = scaler_.get()) {
    s->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    s->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
  }
  object().SetLayer(engine::kUiLayer);
  UiRoot* root = UiRoot::uiRoot.get();
  // Without a root or a camera part the canvas gets a null camera.
  vorn::UiCamera* camera = root ? root->UiCamera() : nullptr;
  SetRanderCamera(camera ? camera->Camera() : nullptr);
  // A default that stands until another size is passed to SetReferenceResolution.
  SetReferenceResolution({1280, 720});
  // Last, so that the placement is worked out with the render mode, camera and reference size
  // already in place.
  if (engine::Canvas* c = canvas_.get()) c->UpdatePlacement();
}

void UiEventSystem::OnCreate() {
  UiRoot::uiRoot = FirstRoot(*this);
  UiRoot* root = UiRoot::uiRoot.get();
  // With an engine event system already under the root, both members stay empty and the object
  // keeps its name.
  if (root && root->object().GetComponentInChildren<engine::EventSystem>(true)) return;
  eventSystem_ = object().AddComponent<engine::EventSystem>();
  inputModule_ = object().AddComponent<engine::PointerInputModule>();
  object().SetName("EventSystem");
}

}  // namespace vorn
