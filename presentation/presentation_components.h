#pragma once

namespace sinkhole {

// Registers the presentation's component types for templates: the frame and
// sprite animations, the text gradient, the camera and screen effects, the
// fading image, the notch shift and the frame-rate counter.
void RegisterPresentationComponents();

}  // namespace sinkhole
