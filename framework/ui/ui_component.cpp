/*
 * Prepares a panel when it is created: first the buttons below it are routed to BtnClick, then the
 * tree is walked to fill UIComponents. For each child the part of the name before the underscore
 * picks a component type in Collect, and AddUiComponent and Add store the result under the full
 * name. GetUiComponent then looks up that same full name.
 */
#include "framework/ui/ui_component.h"

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/core/log.h"
#include "framework/ui/scene_extend_ui.h"

namespace vorn {

using engine::SceneObject;

void UiComponent::OnCreate() {
  // The button listeners hold a ref to the panel, so a click that arrives after the panel is gone
  // is dropped.
  const engine::Ref<UiComponent> self(this);
  SceneExtend::SetBtnOnClickListener(&object(), [self](SceneObject* btn) {
    if (UiComponent* c = self.get()) c->BtnClick(btn);
  });
  AssignObject(&object(), UIComponents);
}

// Does nothing by default, so a panel without buttons need not override it.
void UiComponent::BtnClick(SceneObject*) {}

namespace {

// The object the prefix names on `o`; false when the prefix is not one of ours.
bool Collect(const std::string& prefix, SceneObject& o, UiEntries& dict) {
  // Both prefixes pass the scene object, which picks the overload that leaves the component empty;
  // As then reaches the transform through the object.
  if (prefix == "Tr" || prefix == "Obj") {
    UiComponent::AddUiComponent(&o, dict);
  } else if (prefix == "RectTr") {
    // GetComponent may find nothing, and AddUiComponent skips that. An object named "Img_Icon"
    // without an Image is therefore left out silently, yet still counts as a known prefix.
    UiComponent::AddUiComponent(o.GetComponent<engine::RectTransform>(), dict);
  } else if (prefix == "Btn") {
    UiComponent::AddUiComponent(o.GetComponent<engine::Button>(), dict);
  } else if (prefix == "Lab") {
    UiComponent::AddUiComponent(o.GetComponent<engine::Text>(), dict);
  } else if (prefix == "Img") {
    UiComponent::AddUiComponent(o.GetComponent<engine::Image>(), dict);
  } else if (prefix == "RawImg") {
    UiComponent::AddUiComponent(o.GetComponent<engine::RawImage>(), dict);
  } else if (prefix == "Input") {
    UiComponent::AddUiComponent(o.GetComponent<engine::InputField>(), dict);
  } else if (prefix == "Slider") {
    UiComponent::AddUiComponent(o.GetComponent<engine::Slider>(), dict);
  } else if (prefix == "ScrlRect") {
    UiComponent::AddUiComponent(o.GetComponent<engine::ScrollRect>(), dict);
  } else if (prefix == "Scrlbar") {
    UiComponent::AddUiComponent(o.GetComponent<engine::Scrollbar>(), dict);
  } else if (prefix == "Tgl") {
    UiComponent::AddUiComponent(o.GetComponent<engine::Toggle>(), dict);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void UiComponent::AssignObject(SceneObject* o, UiEntries& dict) {
  if (engine::IsNull(o)) return;
  for (SceneObject* child : o->children()) {
    const std::string& name = child->name();
    const size_t underscore = name.find('_');
    // Only the first underscore splits the name: "Btn_Close_2" gives the prefix "Btn" and is
    // stored as "Btn_Close_2".
    if (underscore != std::string::npos) Collect(name.substr(0, underscore), *child, dict);
    // Children are searched even when their parent has no known prefix, so plain grouping objects
    // do not hide widgets.
    AssignObject(child, dict);
  }
}

void UiComponent::Add(const std::string& name, UiEntry entry, UiEntries& dict) {
  // The first object met in the depth-first walk keeps the name, even if the two sit in different
  // branches.
  if (dict.count(name)) {
    Log::Warning("UiComponent name is repeat...", name);
    return;
  }
  dict.emplace(name, std::move(entry));
}

void UiComponent::AddUiComponent(engine::Component* component, UiEntries& dict) {
  if (engine::IsNull(component)) return;
  Add(component->object().name(), UiEntry{&component->object(), component}, dict);
}

void UiComponent::AddUiComponent(SceneObject* object, UiEntries& dict) {
  if (engine::IsNull(object)) return;
  Add(object->name(), UiEntry{object, nullptr}, dict);
}

}  // namespace vorn
