#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"

namespace vorn {

// Turns the UI pointer events of one scene object into plain callbacks that
// take the object (and, for a drag, the pointer's movement since the
// previous pointer event in screen pixels). All pointer wiring of the game
// goes through it.
class EventTriggerListener : public engine::EventTrigger {
 public:
  using VoidDelegate = std::function<void(engine::SceneObject*)>;
  using VectorDelegate = std::function<void(engine::SceneObject*, engine::Vec2)>;

  VoidDelegate onClick;
  VoidDelegate onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onUp;
  VoidDelegate onSelect;
  VoidDelegate onUpdateSelect;
  VectorDelegate onDrag;

  // The listener on `o`, added if there is none; nullptr for no object.
  static EventTriggerListener* Get(engine::SceneObject* o);

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnSelect(engine::BaseEventData& e) override;
  void OnUpdateSelected(engine::BaseEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;

 private:
  void Call(const VoidDelegate& fn);
};

}  // namespace vorn
