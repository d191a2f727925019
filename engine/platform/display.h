#pragma once

#include <string>

namespace engine {

// Why the game window could not be shown here: no display server is named
// (neither DISPLAY nor WAYLAND_DISPLAY is set) and no video driver was chosen
// through SDL_VIDEODRIVER. SDL would then fall back to a driver that draws
// nowhere, and the game would run unseen. Empty when a window can be tried.
std::string MissingDisplay();

// SDL's video drivers for the display servers named (x11 for DISPLAY,
// wayland for WAYLAND_DISPLAY), as a list for SDL_HINT_VIDEODRIVER: the
// window asks for these alone, so that a server that does not answer ends
// the game instead of a fallback that draws nowhere. Empty when
// SDL_VIDEODRIVER chose a driver, or none is named.
std::string ShownVideoDrivers();

// The same words as MissingDisplay for a display server that is named but
// did not answer.
std::string UnansweredDisplay();

}  // namespace engine
