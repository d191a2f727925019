/*
 * Looks in the environment for a named display or video driver; a variable set to an empty string
 * counts as not set.
 */
#include "engine/platform/display.h"

#include <cstdlib>

namespace engine {
namespace {
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}
}  // namespace

std::string MissingDisplay() {
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("SDL_VIDEODRIVER")) return {};
  return "no display to open the game window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

}  // namespace engine
