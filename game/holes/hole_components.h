#pragma once

namespace sinkhole {

// Registers the holes' component types for templates: the camera rig, the
// swallow volume and a skin's trail.
void RegisterHoleComponents();

}  // namespace sinkhole
