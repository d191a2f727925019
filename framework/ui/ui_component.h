#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace vorn {

// One widget collected by name: its scene object and, for the widget
// prefixes, the component of that kind ("Tr" and "Obj" keep only the object).
struct UiEntry {
  engine::Ref<engine::SceneObject> object;
  engine::Ref<engine::Component> component;

  // The entry as a T: the scene object, its transform, or the component.
  template <class T>
  T* As() const {
    engine::SceneObject* o = object.get();
    if constexpr (std::is_same_v<T, engine::SceneObject>) {
      return o;
    } else if constexpr (std::is_same_v<T, engine::Transform>) {
      return o ? &o->transform() : nullptr;
    } else {
      return dynamic_cast<T*>(component.get());
    }
  }
};

using UiEntries = std::map<std::string, UiEntry>;

// Base of every panel. When created it routes a click of any button below
// it to BtnClick, and collects the widgets below it whose names carry a kind
// prefix ("Btn_Close", "Lab_Coin", "TrLeft_Top" …) into UIComponents.
// Prefixes, compared exactly: "Tr" transform, "RectTr" rectangle transform,
// "Obj" scene object, "Btn" button, "Lab" text label, "Img" image, "RawImg"
// raw image, "Input" input field, "Slider" slider, "ScrlRect" scroll view,
// "Scrlbar" scrollbar, "Tgl" toggle. The prefix is the part of the name
// before the first "_", and there must be one.
class UiComponent : public engine::Component {
 public:
  UiEntries UIComponents;

  void OnCreate() override;
  // The clicked button's scene object; screens override it and decide by
  // the button's name.
  virtual void BtnClick(engine::SceneObject* btn);

  // Collects the prefixed widgets below `o` (not `o` itself) into `dict`.
  static void AssignObject(engine::SceneObject* o, UiEntries& dict);
  // Adds one collected object under its scene object's name; a missing one
  // is skipped, a second one of the same name is refused with a warning.
  static void AddUiComponent(engine::Component* component, UiEntries& dict);
  static void AddUiComponent(engine::SceneObject* object, UiEntries& dict);

  // The collected widget of that name as a T, or nullptr.
  template <class T>
  T* GetUiComponent(const std::string& name) const {
    auto it = UIComponents.find(name);
    return it == UIComponents.end() ? nullptr : it->second.template As<T>();
  }

 private:
  static void Add(const std::string& name, UiEntry entry, UiEntries& dict);
};

}  // namespace vorn
