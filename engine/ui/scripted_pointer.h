#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Canvas;
class SceneObject;

// A finger for tests and the headless bot: presses, moves and releases fed
// through the world's input (a ScriptedInput source), so the event system
// and everything reading the pointer see them as real touches.
//
// Actions queue up one after the other: the first one happens on the next
// frame, each later one after the one before it. A press, a move and a
// release take one frame each; Tap presses on one frame and releases on the
// next; Drag presses, moves one step a frame and releases at the end.
//
// Points are screen pixels (origin bottom left), canvas points (canvas
// units, origin at the canvas's bottom left, turned into pixels with the
// canvas scale factor), or a named widget's middle, looked up when the
// action is queued.
class ScriptedPointer final : public Component {
 public:
  // The pointer of the current world, made on first use.
  static ScriptedPointer& Get();

  static Vec2 CanvasToScreen(const Canvas& canvas, const Vec2& canvasPoint);
  // The middle of a UI object on screen; nothing when it is not under a canvas.
  static std::optional<Vec2> WidgetCenter(const SceneObject& widget);
  // The first active object named `name` in hierarchy order below `root`
  // (`root` included), or anywhere in the world when `root` is null. A name
  // with "/" is a path from `root` (or from a scene root).
  static SceneObject* FindWidget(std::string_view name, SceneObject* root = nullptr);

  void Press(const Vec2& screen);
  void Move(const Vec2& screen);
  void Release(const Vec2& screen);
  void Tap(const Vec2& screen);
  // Press at `from`, `frames` frames of movement, release at `to`.
  void Drag(const Vec2& from, const Vec2& to, int frames);
  void Wait(int frames);

  void TapCanvas(const Canvas& canvas, const Vec2& canvasPoint);
  void DragCanvas(const Canvas& canvas, const Vec2& from, const Vec2& to, int frames);

  // Named widgets: false, and nothing queued, when there is no such active
  // UI object.
  bool Tap(std::string_view name, SceneObject* root = nullptr);
  bool Press(std::string_view name, SceneObject* root = nullptr);
  bool Release(std::string_view name, SceneObject* root = nullptr);
  // From the widget's middle by `offset` canvas units.
  bool Drag(std::string_view name, const Vec2& offset, int frames, SceneObject* root = nullptr);

  // Everything queued has been handed to the input.
  bool idle() const { return script_.empty(); }
  // Frames still to run until everything queued has been handed over.
  int64_t framesLeft() const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  int64_t Slot(int frames = 1);

  ScriptedInput script_;
  int64_t cursor_ = -1;  // first frame free for the next action
  bool attached_ = false;
};

}  // namespace engine
