#pragma once

namespace sinkhole {

// Registers the city's component types for templates: its buildings and
// their registry, the bobbing decorations and the pedestrians.
void RegisterWorldComponents();

}  // namespace sinkhole
