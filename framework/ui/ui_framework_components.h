#pragma once

namespace vorn {

// Registers the framework's UI components with the template registry, after
// engine::RegisterUiComponents(). Template fields:
//
// EventTriggerListener, SUiPassEvent: no fields (callbacks are set in code)
// Joystick        joystick (path of the knob object), joystickRadius,
//                 touchArea [x, y, width, height], locked
// STabButton      GroupId
// SButtonOnOrOff  On
//
// Panels are not registered: NewChildPanel adds the panel class in code.
void RegisterUiFrameworkComponents();

}  // namespace vorn
