/*
 * Gives callers short ways to attach pointer callbacks and to fetch widgets by child name. The
 * pointer functions store their action in a field of the object's EventTriggerListener, while
 * SetBtnOnClickListener walks a subtree and adds listeners to the buttons themselves. The widget
 * getters all end in WidgetOn, which finds the child first and then asks it for the component.
 */
#include "framework/ui/scene_extend_ui.h"

#include <string>

#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/ui/event_trigger_listener.h"

namespace vorn::SceneExtend {

using engine::SceneObject;
using engine::Transform;

namespace {

// `field` is a pointer to member that selects which callback to set, so the functions for click,
// down, up, enter and exit share this one body.
void SetCallback(SceneObject* o, ObjectAction action,
                 EventTriggerListener::VoidDelegate EventTriggerListener::*field) {
  // Checked before Get, so an empty action neither adds a listener component nor clears a callback
  // set earlier.
  if (!action || engine::IsNull(o)) return;
  EventTriggerListener::Get(o)->*field = std::move(action);
}

// Keeps two failures apart: a missing child throws with both names in the message, while a child
// without a T gives nullptr. A null `tr` is written as "(none)" in that message.
template <class T>
T* WidgetOn(Transform* tr, std::string_view resName) {
  Transform* child = GetChildByName(tr, resName);
  if (!child) {
    throw MissingObjectError("no child '" + std::string(resName) + "' under '" +
                             (tr ? tr->object().name() : std::string("(none)")) + "'");
  }
  return child->object().GetComponent<T>();
}

// Here the report of a missing child is left to GetChildByName, whose result is used at once; only
// the missing component shows up as nullptr.
template <class T>
T* WidgetOn(SceneObject* obj, std::string_view resName) {
  return GetChildByName(obj, resName)->GetComponent<T>();
}

}  // namespace

// Works on objects that have no Button, since the listener component is added on demand.
void OnClick(SceneObject* o, ObjectAction action) {
  SetCallback(o, std::move(action), &EventTriggerListener::onClick);
}
void OnDown(SceneObject* o, ObjectAction action) {
  SetCallback(o, std::move(action), &EventTriggerListener::onDown);
}
void OnUp(SceneObject* o, ObjectAction action) {
  SetCallback(o, std::move(action), &EventTriggerListener::onUp);
}
void OnEnter(SceneObject* o, ObjectAction action) {
  SetCallback(o, std::move(action), &EventTriggerListener::onEnter);
}
void OnExit(SceneObject* o, ObjectAction action) {
  SetCallback(o, std::move(action), &EventTriggerListener::onExit);
}

void OnDrag(SceneObject* o, std::function<void(engine::Vec2)> action) {
  if (!action || engine::IsNull(o)) return;
  // The stored callback takes the object as well, so the action is wrapped in a function that
  // drops it. The action is moved into the wrapper, which then owns it.
  EventTriggerListener::Get(o)->onDrag = [action = std::move(action)](SceneObject*, engine::Vec2 delta) {
    action(delta);
  };
}

void SetBtnOnClickListener(SceneObject* o, ObjectAction action) {
  if (!action || engine::IsNull(o)) return;
  for (SceneObject* child : o->children()) {
    if (engine::Button* b = child->GetComponent<engine::Button>()) {
      // The button may outlive the object it reports or be clicked late, so the target is held as
      // a ref and the action is skipped once it no longer resolves.
      const engine::Ref<SceneObject> target(child);
      // Each button gets its own copy of the action. Listeners are added here, not replaced, so
      // running this twice over the same tree registers the action twice.
      b->onClick.AddListener([action, target] {
        if (SceneObject* t = target.get()) action(t);
      });
    }
    // Descends whether or not the child is a button: for a plain "Row" that holds a button, the
    // row gets no listener but its button does.
    SetBtnOnClickListener(child, action);
  }
}

// These getters only fix T. They are defined here because WidgetOn needs the complete widget
// types, while the header just declares their names.
engine::Text* GetTextByName(SceneObject* obj, std::string_view n) { return WidgetOn<engine::Text>(obj, n); }
engine::Text* GetTextByName(Transform* tr, std::string_view n) { return WidgetOn<engine::Text>(tr, n); }
engine::Image* GetImageByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::Image>(obj, n);
}
engine::Image* GetImageByName(Transform* tr, std::string_view n) { return WidgetOn<engine::Image>(tr, n); }
engine::RawImage* GetRawImageByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::RawImage>(obj, n);
}
engine::RawImage* GetRawImageByName(Transform* tr, std::string_view n) {
  return WidgetOn<engine::RawImage>(tr, n);
}
engine::Button* GetButtonByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::Button>(obj, n);
}
engine::Button* GetButtonByName(Transform* tr, std::string_view n) { return WidgetOn<engine::Button>(tr, n); }
engine::Toggle* GetToggleByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::Toggle>(obj, n);
}
engine::Toggle* GetToggleByName(Transform* tr, std::string_view n) { return WidgetOn<engine::Toggle>(tr, n); }
engine::Slider* GetSliderByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::Slider>(obj, n);
}
engine::Slider* GetSliderByName(Transform* tr, std::string_view n) { return WidgetOn<engine::Slider>(tr, n); }
engine::Scrollbar* GetScrollbarByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::Scrollbar>(obj, n);
}
engine::Scrollbar* GetScrollbarByName(Transform* tr, std::string_view n) {
  return WidgetOn<engine::Scrollbar>(tr, n);
}
engine::InputField* GetInputFieldByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::InputField>(obj, n);
}
engine::InputField* GetInputFieldByName(Transform* tr, std::string_view n) {
  return WidgetOn<engine::InputField>(tr, n);
}
engine::ScrollRect* GetScrollRectByName(SceneObject* obj, std::string_view n) {
  return WidgetOn<engine::ScrollRect>(obj, n);
}
engine::ScrollRect* GetScrollRectByName(Transform* tr, std::string_view n) {
  return WidgetOn<engine::ScrollRect>(tr, n);
}

}  // namespace vorn::SceneExtend
