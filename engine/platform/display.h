#pragma once

#include <string>

namespace engine {

// Why the game window could not be shown here: no display server is named
// (neither DISPLAY nor WAYLAND_DISPLAY is set) and no video driver was chosen
// through SDL_VIDEODRIVER. SDL would then fall back to a driver that draws
// nowhere, and the game would run unseen. Empty when a window can be tried.
std::string MissingDisplay();

}  // namespace engine
