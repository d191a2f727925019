/*
 * Turns calls such as press, tap and drag into pointer events on fixed frame numbers, kept in
 * script_, which the world's input reads as a source. Slot hands out the frames: cursor_ is the
 * first free one, and each action takes its share and pushes it on, so call order is play order.
 * Overloads that take a canvas point or a widget name first work out a screen pixel, then use the
 * screen versions.
 */
#include "engine/ui/scripted_pointer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

SceneObject* Search(SceneObject& o, std::string_view name) {
  // An inactive or dying object hides its whole subtree, so a match below it is not found.
  if (!o.activeInHierarchy() || o.destroying()) return nullptr;
  if (o.name() == name) return &o;
  for (SceneObject* c : o.children()) {
    if (SceneObject* found = Search(*c, name)) return found;
  }
  return nullptr;
}

}  // namespace

ScriptedPointer& ScriptedPointer::Get() {
  World& w = World::Current();
  // It lives on a root object of its own: no need to walk the scene.
  for (SceneObject* r : w.roots()) {
    if (ScriptedPointer* p = r->GetComponent<ScriptedPointer>()) return *p;
  }
  SceneObject* o = SceneObject::Create("ScriptedPointer");
  o->MarkPersistent();
  return *o->AddComponent<ScriptedPointer>();
}

void ScriptedPointer::OnCreate() {
  // The input gets the address of script_, so OnDestroy has to take it out again before this
  // object goes.
  object().world().input().AddSource(&script_);
  attached_ = true;
}

void ScriptedPointer::OnDestroy() {
  if (attached_) object().world().input().RemoveSource(&script_);
  attached_ = false;
}

int64_t ScriptedPointer::Slot(int frames) {
  const World& w = object().world();
  // Between frames frameCount is the number of the coming frame.
  const int64_t next = w.time().frameCount + (w.inFrame() ? 1 : 0);
  // A cursor left behind by idle frames is pulled up to the coming frame. Between frames at
  // frameCount 10, Tap gets 10 and leaves cursor_ at 12, where the next action starts.
  cursor_ = std::max(cursor_, next);
  const int64_t at = cursor_;
  cursor_ += std::max(1, frames);
  return at;
}

int64_t ScriptedPointer::framesLeft() const {
  if (idle()) return 0;
  const World& w = object().world();
  return std::max<int64_t>(0, cursor_ - w.time().frameCount);
}

void ScriptedPointer::Press(const Vec2& screen) { script_.Press(Slot(), screen); }
void ScriptedPointer::Move(const Vec2& screen) { script_.Move(Slot(), screen); }
void ScriptedPointer::Release(const Vec2& screen) { script_.Release(Slot(), screen); }

void ScriptedPointer::Tap(const Vec2& screen) {
  const int64_t at = Slot(2);
  script_.Tap(at, screen);
}

void ScriptedPointer::Drag(const Vec2& from, const Vec2& to, int frames) {
  frames = std::max(1, frames);
  // One frame more than the movement, for the press: with 3 frames starting at 20, the release
  // falls on 23 and the next action on 24.
  const int64_t at = Slot(frames + 1);
  script_.Drag(at, at + frames, from, to);
}

// Queues no event; it only moves cursor_ on, by at least one frame.
void ScriptedPointer::Wait(int frames) { Slot(frames); }

Vec2 ScriptedPointer::CanvasToScreen(const Canvas& canvas, const Vec2& canvasPoint) {
  return canvas.CanvasToScreen(canvasPoint);
}

void ScriptedPointer::TapCanvas(const Canvas& canvas, const Vec2& canvasPoint) {
  Tap(CanvasToScreen(canvas, canvasPoint));
}

void ScriptedPointer::DragCanvas(const Canvas& canvas, const Vec2& from, const Vec2& to, int frames) {
  Drag(CanvasToScreen(canvas, from), CanvasToScreen(canvas, to), frames);
}

std::optional<Vec2> ScriptedPointer::WidgetCenter(const SceneObject& widget) {
  const RectTransform* r = widget.GetComponent<RectTransform>();
  // Checked here because ScreenCenter has no way to report a missing canvas.
  if (!r || !r->rootCanvas()) return std::nullopt;
  return r->ScreenCenter();
}

SceneObject* ScriptedPointer::FindWidget(std::string_view name, SceneObject* root) {
  if (name.find('/') != std::string_view::npos) {
    if (root) {
      SceneObject* o = root->FindChild(name);
      return o && o->activeInHierarchy() ? o : nullptr;
    }
    return World::Current().Find(name);
  }
  if (root) return Search(*root, name);
  for (SceneObject* r : World::Current().roots()) {
    if (SceneObject* found = Search(*r, name)) return found;
  }
  return nullptr;
}

bool ScriptedPointer::Tap(std::string_view name, SceneObject* root) {
  SceneObject* o = FindWidget(name, root);
  const auto c = o ? WidgetCenter(*o) : std::nullopt;
  // When the lookup fails no frame is taken, so later actions keep their timing.
  if (c) Tap(*c);
  return c.has_value();
}

bool ScriptedPointer::Press(std::string_view name, SceneObject* root) {
  SceneObject* o = FindWidget(name, root);
  const auto c = o ? WidgetCenter(*o) : std::nullopt;
  if (c) Press(*c);
  return c.has_value();
}

bool ScriptedPointer::Release(std::string_view name, SceneObject* root) {
  SceneObject* o = FindWidget(name, root);
  const auto c = o ? WidgetCenter(*o) : std::nullopt;
  if (c) Release(*c);
  return c.has_value();
}

bool ScriptedPointer::Drag(std::string_view name, const Vec2& offset, int frames, SceneObject* root) {
  SceneObject* o = FindWidget(name, root);
  const auto c = o ? WidgetCenter(*o) : std::nullopt;
  if (!c) return false;
  // WidgetCenter succeeded, so the rectangle and its canvas exist. The offset is in canvas units:
  // at a scale factor of 2, 100 units become 200 pixels.
  const Canvas* canvas = o->GetComponent<RectTransform>()->rootCanvas();
  Drag(*c, *c + offset * canvas->scaleFactor(), frames);
  return true;
}

}  // namespace engine
