/*
 * Turns the frame's pointer events into handler calls on UI objects and keeps track of the
 * selected object. For each handled position the input module asks the event system for a raycast,
 * which walks the UI draw list from front to back, and takes the first hit as the object under the
 * pointer. Press, Move and Release then update one shared event record that is passed to the
 * handlers and carries the press, drag and hover state from one event to the next. Handlers may
 * destroy objects, so that state is held in Refs and read again after calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine {

std::vector<Ref<EventSystem>>& EventSystem::Registry() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

void EventSystem::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.emplace_back(this);
}

void EventSystem::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<EventSystem>& e) { return e.get() == this || !e; });
}

// The first enabled system registered for the current world wins; others in that world stay idle.
EventSystem* EventSystem::current() {
  const World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  for (const Ref<EventSystem>& ref : Registry()) {
    EventSystem* e = ref.get();
    if (e && &e->object().world() == w && e->isActiveAndEnabled()) return e;
  }
  return nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* o) {
  // A select handler that selects something else must not recurse forever.
  if (selecting_ || selected_.get() == o) return;
  selecting_ = true;
  BaseEventData e{this};
  if (SceneObject* old = selected_.get()) {
    ui_events::Execute<DeselectHandler>(old, [&](DeselectHandler& h) { h.OnDeselect(e); });
  }
  // Changed between the two calls: OnDeselect still sees the old selection, OnSelect already sees
  // the new one.
  selected_ = o;
  if (o) ui_events::Execute<SelectHandler>(o, [&](SelectHandler& h) { h.OnSelect(e); });
  selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screen) const {
  std::vector<RaycastResult> hits;
  const auto lists = CollectUiDrawList(object().world());
  // The draw list runs back to front, so both loops go backwards and the topmost graphic becomes
  // the first hit. Canvases without an enabled GraphicRaycaster are passed over.
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    const GraphicRaycaster* caster = list->canvas->object().GetComponent<GraphicRaycaster>();
    if (!caster || !caster->isActiveAndEnabled()) continue;
    for (int i = static_cast<int>(list->graphics.size()) - 1; i >= 0; --i) {
      Graphic* g = list->graphics[i];
      if (!g->raycastTarget || !g->Raycast(screen)) continue;
      hits.push_back({&g->object(), g, list->canvas, screen, i});
    }
  }
  return hits;
}

bool EventSystem::IsPointerOverGameObject() const {
  return IsPointerOverGameObject(object().world().input().pointerPosition());
}

void EventSystem::Update() {
  if (current() != this) return;
  if (SceneObject* s = selected_.get(); s && !s->destroying()) {
    BaseEventData e{this};
    ui_events::Execute<UpdateSelectedHandler>(s, [&](UpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
  }
}

void PointerInputModule::Update() {
  EventSystem* own = object().GetComponent<EventSystem>();
  // The module works only when it shares its object with the current event system; otherwise this
  // frame's events are not handled.
  system_ = own && own == EventSystem::current() ? own : nullptr;
  EventSystem* es = system();
  if (!es) return;
  data_.eventSystem = es;
  for (const PointerEvent& e : object().world().input().frameEvents()) {
    switch (e.kind) {
      case PointerEvent::Press:
        // A second press while one is held first ends the old one at its last position, so its
        // handlers get their up call before the next down.
        if (held_) Release(lastPosition_);
        Press(e.position);
        break;
      case PointerEvent::Move:
        if (held_) {
          Move(e.position);
        } else {
          // Without a press only the position is recorded; no raycast is made and no hover
          // changes.
          lastPosition_ = e.position;
        }
        break;
      case PointerEvent::Release:
        if (!held_) break;
        // A release at a new place is first played as a move, so drag handlers receive the last
        // stretch before the drag ends.
        if (e.position != lastPosition_) Move(e.position);
        Release(e.position);
        break;
    }
  }
}

// Hovered objects get their exit calls, while a held press or drag is dropped without up, click or
// end-drag calls.
void PointerInputModule::OnDisable() {
  HandleEnterExit(nullptr);
  held_ = false;
  data_.pointerPress.reset();
  data_.rawPointerPress.reset();
  data_.pointerDrag.reset();
  data_.dragging = false;
}

// Sets position, delta and the current hit for one event. The delta is measured from
// lastPosition_, so this must run once per step, before the handlers read the record.
void PointerInputModule::Locate(const Vec2& p) {
  data_.delta = p - lastPosition_;
  data_.position = p;
  lastPosition_ = p;
  const auto hits = system() ? system()->RaycastAll(p) : std::vector<RaycastResult>{};
  data_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void PointerInputModule::Press(const Vec2& p) {
  // Makes the delta computed by Locate zero, so the jump from the previous touch does not count as
  // movement.
  lastPosition_ = p;
  Locate(p);
  held_ = true;
  data_.pressPosition = p;
  data_.eligibleForClick = true;
  data_.useDragThreshold = true;
  data_.dragging = false;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  SceneObject* over = data_.pointerCurrentRaycast.object();
  HandleEnterExit(over);
  // When the lookup finds no handler the selection is cleared, so pressing elsewhere deselects.
  if (EventSystem* es = system()) es->SetSelectedGameObject(ui_events::GetEventHandler<SelectHandler>(over));

  SceneObject* pressed = ui_events::ExecuteHierarchy<PointerDownHandler>(
      over, [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
  // If nothing takes the down event, the click handler's object is remembered as pressed, so it
  // can still be clicked on release.
  if (!pressed) pressed = ui_events::GetEventHandler<PointerClickHandler>(over);
  data_.pointerPress = pressed;
  data_.rawPointerPress = over;
  data_.pointerDrag = ui_events::GetEventHandler<DragHandler>(over);
  if (SceneObject* d = data_.pointerDrag.get()) {
    ui_events::Execute<InitializePotentialDragHandler>(
        d, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
  }
  // Normally stops at the threshold, as the pointer has not moved yet. If the initialize handler
  // turned useDragThreshold off, the drag begins with the press itself.
  DragStep();
}

void PointerInputModule::Move(const Vec2& p) {
  Locate(p);
  HandleEnterExit(data_.pointerCurrentRaycast.object());
  DragStep();
}

void PointerInputModule::DragStep() {
  SceneObject* drag = data_.pointerDrag.get();
  if (IsNull(drag)) return;
  if (!data_.dragging) {
    const float moved = glm::length(data_.position - data_.pressPosition);
    const EventSystem* es = system();
    // Distance is measured from the press point, not from the last event. With a threshold of 10,
    // going from (100, 100) to (106, 108) is exactly 10 and starts the drag.
    if (data_.useDragThreshold && moved < (es ? es->pixelDragThreshold : 10.0f)) return;
    ui_events::Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
    data_.dragging = true;
  }
  // Dragging something else than what took the press cancels the press.
  if (SceneObject* press = data_.pointerPress.get(); press && press != drag) {
    ui_events::Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    data_.eligibleForClick = false;
    data_.pointerPress.reset();
    data_.rawPointerPress.reset();
  }
  // pointerDrag is read again because the begin-drag or up handler may have destroyed the object.
  // A step without movement sends no OnDrag.
  if (data_.delta != Vec2(0, 0) && !IsNull(data_.pointerDrag.get())) {
    ui_events::Execute<DragHandler>(data_.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(data_); });
  }
}

// Calls run in a fixed order: up, click, drop, end drag, then hover exits. The record is cleared
// only afterwards, so each handler can still read what was pressed and dragged.
void PointerInputModule::Release(const Vec2& p) {
  Locate(p);
  data_.delta = Vec2(0, 0);
  SceneObject* over = data_.pointerCurrentRaycast.object();
  SceneObject* press = data_.pointerPress.get();
  if (press) ui_events::Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
  press = data_.pointerPress.get();  // the up handler may have destroyed it
  // A click needs the release to resolve to the same object that took the press, and no drag of
  // another object in between.
  if (press && data_.eligibleForClick && press == ui_events::GetEventHandler<PointerClickHandler>(over)) {
    ++data_.clickCount;
    ui_events::Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (data_.dragging) {
    ui_events::ExecuteHierarchy<DropHandler>(over, [&](DropHandler& h) { h.OnDrop(data_); });
    if (SceneObject* drag = data_.pointerDrag.get()) {
      ui_events::Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data_); });
    }
  }
  held_ = false;
  data_.dragging = false;
  data_.eligibleForClick = false;
  data_.pointerPress.reset();
  data_.rawPointerPress.reset();
  data_.pointerDrag.reset();
  // A lifted finger is over nothing.
  HandleEnterExit(nullptr);
}

// Hover covers the target and all its ancestors. Going from child A to its sibling B under P gives
// {A, P} and {B, P}: A gets an exit, B an enter, and P neither. A null target sends exits to
// everything hovered.
void PointerInputModule::HandleEnterExit(SceneObject* target) {
  if (target && target->destroying()) target = nullptr;
  std::vector<Ref<SceneObject>> chain;
  for (SceneObject* o = target; o; o = o->parent()) chain.emplace_back(o);
  const auto inChain = [&](SceneObject* o) {
    return std::any_of(chain.begin(), chain.end(), [o](const Ref<SceneObject>& r) { return r.get() == o; });
  };
  // The old list is copied and the new state stored before any call, so handlers see the new hover
  // state and the loops run over lists that they cannot change.
  const std::vector<Ref<SceneObject>> old = data_.hovered;
  data_.pointerEnter = target;
  data_.hovered = chain;
  for (const Ref<SceneObject>& h : old) {
    SceneObject* o = h.get();
    if (o && !inChain(o)) {
      ui_events::Execute<PointerExitHandler>(o, [&](PointerExitHandler& x) { x.OnPointerExit(data_); });
    }
  }
  for (const Ref<SceneObject>& n : chain) {
    SceneObject* o = n.get();
    if (!o) continue;
    const bool before =
        std::any_of(old.begin(), old.end(), [o](const Ref<SceneObject>& r) { return r.get() == o; });
    if (!before)
      ui_events::Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& x) { x.OnPointerEnter(data_); });
  }
}

}  // namespace engine
