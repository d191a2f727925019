#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

class Canvas;
class EventSystem;
class Graphic;

// One graphic under a screen point.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  Vec2 screenPosition{0, 0};
  int depth = 0;  // place in the draw order: higher is drawn later, on top
  SceneObject* object() const { return gameObject.get(); }
};

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
};

// The pointer as the event system sees it; handed to every pointer handler.
struct PointerEventData : BaseEventData {
  Vec2 position{0, 0};  // screen pixels, origin bottom left
  Vec2 delta{0, 0};     // movement since the previous pointer event
  Vec2 pressPosition{0, 0};
  RaycastResult pointerCurrentRaycast;    // topmost hit at `position`
  RaycastResult pointerPressRaycast;      // topmost hit at the press
  Ref<SceneObject> pointerEnter;          // the object the pointer is over
  Ref<SceneObject> pointerPress;          // the object that took the press
  Ref<SceneObject> rawPointerPress;       // the object hit at the press
  Ref<SceneObject> pointerDrag;           // the object that takes the drag
  std::vector<Ref<SceneObject>> hovered;  // pointerEnter and its parents
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
};

// Handler interfaces: a component that implements one receives that event.
// Down, click, drag and the rest go to the nearest object, from the hit
// graphic's object up through its parents, with an enabled handler for the
// event, so a click on a button's label reaches the button.
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect(BaseEventData& e) = 0;
};
class DeselectHandler {
 public:
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& e) = 0;
};
class UpdateSelectedHandler {
 public:
  virtual ~UpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class SubmitHandler {
 public:
  virtual ~SubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& e) = 0;
};

// Sending events to objects.
namespace ui_events {

// The enabled components of `target` that implement H.
template <class H>
std::vector<Ref<Component>> HandlersOn(SceneObject* target) {
  std::vector<Ref<Component>> out;
  if (IsNull(target)) return out;
  for (const auto& c : target->components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
  }
  return out;
}

// Runs `fn` on every enabled H of `target` itself; true if there was one.
// Handlers may destroy objects: each is looked up again before its call.
template <class H, class Fn>
bool Execute(SceneObject* target, Fn&& fn) {
  const auto handlers = HandlersOn<H>(target);
  for (const auto& ref : handlers) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
  }
  return !handlers.empty();
}

// The nearest object, `o` or a parent, with an enabled H.
template <class H>
SceneObject* GetEventHandler(SceneObject* o) {
  for (; o && !o->destroying(); o = o->parent()) {
    if (!HandlersOn<H>(o).empty()) return o;
  }
  return nullptr;
}

// Execute on GetEventHandler<H>(o); returns the object that handled it.
template <class H, class Fn>
SceneObject* ExecuteHierarchy(SceneObject* o, Fn&& fn) {
  SceneObject* target = GetEventHandler<H>(o);
  if (target) Execute<H>(target, fn);
  return target;
}

}  // namespace ui_events

// The world's UI event hub: the selected object, raycasts into every canvas
// with a GraphicRaycaster, and the update-select event each frame. The event
// system enabled first in the world is the current one; others stay quiet.
class EventSystem final : public Component {
 public:
  // Pixels the pointer must move from the press before a drag begins.
  float pixelDragThreshold = 10;

  static EventSystem* current();

  SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  // Sends deselect to the old selection and select to the new one.
  void SetSelectedGameObject(SceneObject* o);

  // Every raycast-target graphic under the screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(const Vec2& screen) const;
  bool IsPointerOverGameObject(const Vec2& screen) const { return !RaycastAll(screen).empty(); }
  // At the world's current pointer position.
  bool IsPointerOverGameObject() const;

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::vector<Ref<EventSystem>>& Registry();

  Ref<SceneObject> selected_;
  bool selecting_ = false;
};

// Turns the world's pointer (engine/input/input.h) into UI events, as a
// touch-screen user expects: the finger enters what it presses (and what it
// slides onto) and leaves on release; down, up and click go to the pressed
// object (a click is a down and an up on the same object, and no drag of
// another object in between); a drag goes to the drag handler of the object
// pressed, once the pointer moved pixelDragThreshold pixels, with the
// movement since the previous event. Every pointer event of the frame is
// replayed in order, so a press and a release in one frame make a click.
class PointerInputModule final : public Component {
 public:
  const PointerEventData& pointer() const { return data_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Press(const Vec2& p);
  void Move(const Vec2& p);
  void Release(const Vec2& p);
  void Locate(const Vec2& p);
  void DragStep();
  void HandleEnterExit(SceneObject* target);
  EventSystem* system() const { return system_.get(); }

  Ref<EventSystem> system_;  // the current event system, for this Update
  PointerEventData data_;
  bool held_ = false;
  Vec2 lastPosition_{0, 0};
};

// Relays every pointer event of its object to listeners: the general
// wiring point (the framework's click, down and drag callbacks build on it).
class EventTrigger : public Component,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public UpdateSelectedHandler,
                     public SubmitHandler {
 public:
  enum class Kind {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Select,
    Deselect,
    UpdateSelected,
    Submit
  };
  struct Entry {
    Kind kind;
    std::function<void(BaseEventData&)> callback;
  };
  std::vector<Entry> triggers;

  void OnPointerEnter(PointerEventData& e) override { Fire(Kind::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(Kind::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(Kind::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(Kind::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(Kind::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Fire(Kind::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(Kind::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(Kind::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(Kind::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Fire(Kind::Drop, e); }
  void OnSelect(BaseEventData& e) override { Fire(Kind::Select, e); }
  void OnDeselect(BaseEventData& e) override { Fire(Kind::Deselect, e); }
  void OnUpdateSelected(BaseEventData& e) override { Fire(Kind::UpdateSelected, e); }
  void OnSubmit(BaseEventData& e) override { Fire(Kind::Submit, e); }

 protected:
  void Fire(Kind kind, BaseEventData& e) {
    const auto copy = triggers;
    for (const Entry& t : copy) {
      if (t.kind == kind && t.callback) t.callback(e);
    }
  }
};

}  // namespace engine
