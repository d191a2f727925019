#pragma once

namespace sinkhole {

// Registers the level track's component types for templates: the track
// builder, its blocks and their variants, the signboards and the finish line.
void RegisterLevelComponents();

}  // namespace sinkhole
