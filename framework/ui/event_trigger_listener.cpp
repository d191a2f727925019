/*
 * Each event override runs the callback stored for its event, passing the scene object this
 * listener sits on. An empty callback makes the event do nothing, and since each kind is a single
 * field, assigning it replaces the earlier callback.
 */
#include "framework/ui/event_trigger_listener.h"

namespace vorn {

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* o) {
  if (engine::IsNull(o)) return nullptr;
  if (auto* l = o->GetComponent<EventTriggerListener>()) return l;
  return o->AddComponent<EventTriggerListener>();
}

// Copies the callback first: it may replace itself or destroy this listener.
void EventTriggerListener::Call(const VoidDelegate& fn) {
  if (!fn) return;
  const VoidDelegate copy = fn;
  copy(&object());
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData&) { Call(onClick); }
void EventTriggerListener::OnPointerDown(engine::PointerEventData&) { Call(onDown); }
void EventTriggerListener::OnPointerEnter(engine::PointerEventData&) { Call(onEnter); }
void EventTriggerListener::OnPointerExit(engine::PointerEventData&) { Call(onExit); }
void EventTriggerListener::OnPointerUp(engine::PointerEventData&) { Call(onUp); }
void EventTriggerListener::OnSelect(engine::BaseEventData&) { Call(onSelect); }
void EventTriggerListener::OnUpdateSelected(engine::BaseEventData&) { Call(onUpdateSelect); }

// Call takes only one-argument callbacks, so the empty check and the copy are repeated here for
// the same reason as there.
void EventTriggerListener::OnDrag(engine::PointerEventData& e) {
  if (!onDrag) return;
  const VectorDelegate copy = onDrag;
  copy(&object(), e.delta);
}

}  // namespace vorn
