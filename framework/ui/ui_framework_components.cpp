/*
 * Links the type names used in templates to the component classes. Types with settings also get a
 * reader that copies template fields into the new component's public members; the others are
 * registered by name alone.
 */
#include "framework/ui/ui_framework_components.h"

#include "engine/assets/component_registry.h"
#include "framework/ui/event_trigger_listener.h"
#include "framework/ui/input_widgets.h"
#include "framework/ui/joystick.h"

namespace vorn {

void RegisterUiFrameworkComponents() {
  using engine::ComponentRegistry;
  using engine::FieldReader;
  ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener");
  ComponentRegistry::Register<SUiPassEvent>("SUiPassEvent");
  ComponentRegistry::Register<Joystick>("Joystick", [](Joystick& j, FieldReader& f) {
    f.ReadObject("joystick", j.joystick);
    f.Read("joystickRadius", j.joystickRadius);
    // Stored just as written; Joystick::OnStart later turns canvas units into screen fractions.
    f.Read("touchArea", j.touchArea);
    f.Read("locked", j.locked);
  });
  ComponentRegistry::Register<STabButton>(
      "STabButton", [](STabButton& t, FieldReader& f) { f.Read("GroupId", t.GroupId); });
  ComponentRegistry::Register<SButtonOnOrOff>("SButtonOnOrOff",
                                              [](SButtonOnOrOff& b, FieldReader& f) { f.Read("On", b.On); });
}

}  // namespace vorn
