#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class RectTransform;
class World;

// The engine's "UI" layer: UI objects live on it and the UI camera draws it.
constexpr int kUiLayer = 5;
constexpr uint32_t kUiLayerMask = 1u << kUiLayer;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. A screen-space canvas covers the whole screen: its
// rectangle is the screen in canvas units (pixels ÷ scale factor), with the
// pivot in the middle, and it places its own Transform (in front of its
// camera at planeDistance, or, without a camera or as an overlay, so that
// world units are screen pixels). A world-space canvas is an ordinary
// rectangle in the scene.
//
// Draw order: world-space canvases, then camera canvases, then overlays;
// within a kind by sortingOrder, then by hierarchy order; inside a canvas
// every graphic in hierarchy order (parents before children, earlier
// siblings first). See draw_list.h.
class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // draws a camera canvas; projects a world-space one
  float planeDistance = 100;
  int sortingOrder = 0;

  // No canvas above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  bool screenSpace() const { return renderMode != RenderMode::WorldSpace; }

  // Pixels per canvas unit: the scaler's factor on this object, else 1.
  float scaleFactor() const;
  // The screen in canvas units (screen space), or the rectangle's size.
  Vec2 size() const;

  // Screen pixel ↔ canvas space (canvas units, origin at the canvas's
  // bottom left). Screen-space canvases only; a world-space canvas answers
  // through its camera in RectTransform.
  Vec2 ScreenToCanvas(const Vec2& screen) const;
  Vec2 CanvasToScreen(const Vec2& canvasPoint) const;
  // A screen pixel on the canvas plane in world space, and back.
  Vec3 ScreenToWorld(const Vec2& screen) const;
  Vec2 WorldToScreen(const Vec3& world) const;

  // The camera that sees this canvas for hit tests: the world camera, else
  // (world space) the main camera; nullptr for overlays.
  Camera* eventCamera() const;

  // Puts the Transform where the render mode says (screen-space roots).
  void UpdatePlacement();

  // The enabled canvases of `world` on active objects, in hierarchy order.
  // Drawing and hit tests start from these instead of walking the world.
  static std::vector<Canvas*> Enabled(const World& world);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  static std::vector<Ref<Canvas>>& Registry();
};

// Orders objects as a depth-first walk of the scene meets them.
bool HierarchyBefore(const SceneObject& a, const SceneObject& b);

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Works out the canvas scale factor from the screen.
class CanvasScaler final : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height, between them a logarithmic blend.
  float matchWidthOrHeight = 0;

  // The factor for a screen of `screen` pixels; 1 for a degenerate screen or
  // reference.
  float ComputeScaleFactor(const Vec2& screen) const;
};

// Lets the event system hit the graphics of the canvas it sits on.
class GraphicRaycaster final : public Component {};

}  // namespace engine
