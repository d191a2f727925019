/*
 * Turns the environment variables that name a display server or an SDL driver into a driver list
 * for SDL or a message for the player.
 */
#include "engine/platform/display.h"

#include <cstdlib>

namespace engine {
namespace {
const char* Named(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to an empty string counts as unset.
  return value && *value ? value : nullptr;
}

const char* kNoDisplay = "no display to open the game window on";
}  // namespace

std::string MissingDisplay() {
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("SDL_VIDEODRIVER")) return {};
  return std::string(kNoDisplay) + " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string ShownVideoDrivers() {
  if (Named("SDL_VIDEODRIVER")) return {};
  std::string drivers = Named("DISPLAY") ? "x11" : "";
  // With both servers named the list is "x11,wayland", so X11 comes first.
  if (Named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

std::string UnansweredDisplay() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = Named(variable)) {
      // Two named servers read like "DISPLAY=:0 or WAYLAND_DISPLAY=wayland-0".
      named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
    }
  }
  return std::string(kNoDisplay) + " (no display server answers at " + named + ")";
}

}  // namespace engine
