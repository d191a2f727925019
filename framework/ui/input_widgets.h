#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {
class Button;
}

namespace vorn {

// Passes a press, release and click on its object on to the other UI
// objects under the pointer, so an overlay does not swallow them.
class SUiPassEvent : public engine::Component,
                     public engine::PointerClickHandler,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler {
 public:
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 private:
  enum class Kind { Click, Down, Up };
  void Pass(engine::PointerEventData& e, Kind kind);
  static void PassClick(engine::SceneObject& o, engine::PointerEventData& e);
  // Two overlays under one pointer would pass to each other for ever.
  static inline bool passing_ = false;
};

// A button that shows its highlighted sprite while selected; one selected
// button per group.
class STabButton : public engine::Component {
 public:
  engine::Ref<engine::Button> Btn;
  std::string NormalSprite;
  std::string HighSprite;
  int GroupId = 0;

  void OnCreate() override;
  void OnClick();
};

// Every tab button ever created, each once, until Clear().
class STabButtonGroup {
 public:
  static inline std::vector<engine::Ref<STabButton>> _tabButtonBuffer;
  static void AddTabButton(STabButton* btn);
  // Every listed button of the group shows its normal sprite.
  static void SetGroupToNormal(int groupId);
  static void Clear() { _tabButtonBuffer.clear(); }
};

// A two-state button: a click flips On, which shows the child "ON" / "On" /
// "on" or the child "OFF" / "Off" / "off".
class SButtonOnOrOff : public engine::Component {
 public:
  engine::Ref<engine::Button> Btn;
  engine::Ref<engine::SceneObject> OnObj;
  engine::Ref<engine::SceneObject> OffObj;
  bool On = true;

  void Active(bool state);
  void BtnClick();

  void OnCreate() override;
};

}  // namespace vorn
