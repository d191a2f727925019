#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace vorn {

class UiCamera;
class UiCanvas;
class UiEventSystem;

// The root of the UI, built in code: a camera that draws only the UI layer
// over the game ("UiCamera"), the canvas that scales the UI with the screen
// ("UiCanvas") and the event system that turns touches into pointer events
// ("EventSystem", unless the scene already has one).
class UiRoot final : public engine::Component {
 public:
  // The active root.
  static inline engine::Ref<UiRoot> uiRoot;

  vorn::UiCamera* UiCamera() const;
  vorn::UiCanvas* UiCanvas() const;
  UiEventSystem* UIEventSystem() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<vorn::UiCamera> camera_;
  engine::Ref<vorn::UiCanvas> canvas_;
  engine::Ref<UiEventSystem> eventSystem_;
};

// Clear flags as numbers: skybox 1, solid colour 2, depth only 3, nothing 4.
constexpr int kClearDepthOnly = 3;

class UiCamera final : public engine::Component {
 public:
  engine::Camera* Camera() const { return camera_.get(); }

  UiCamera& SetFlag(int flag);
  // The culling mask is the "UI" layer, whatever name is passed.
  UiCamera& SetMask(std::string_view layername);
  // The culling mask is `layer` taken as a bit mask.
  UiCamera& SetMask(int layer);
  UiCamera& SetDepth(int depth);
  // Depth only, the UI layer, depth 10: the UI over every lower camera.
  void Set();

  void OnCreate() override;

 private:
  engine::Ref<engine::Camera> camera_;
};

class UiCanvas final : public engine::Component {
 public:
  engine::Canvas* Canvas() const { return canvas_.get(); }
  engine::CanvasScaler* CanvasScaler() const { return scaler_.get(); }

  // Unchanged for (0, 0).
  UiCanvas& SetReferenceResolution(const engine::Vec2& size);
  UiCanvas& SetRanderCamera(engine::Camera* camera);
  // Screen space with the UI camera, scale with screen size matching width
  // or height, layer 5, reference 1280 × 720.
  void Set();

  void OnCreate() override;

 private:
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::CanvasScaler> scaler_;
};

class UiEventSystem final : public engine::Component {
 public:
  engine::EventSystem* EventSystem() const { return eventSystem_.get(); }
  engine::PointerInputModule* InputModule() const { return inputModule_.get(); }

  void OnCreate() override;

 private:
  engine::Ref<engine::EventSystem> eventSystem_;
  engine::Ref<engine::PointerInputModule> inputModule_;
};

}  // namespace vorn
