#pragma once

namespace sinkhole {

// Registers every component type the game's templates name, with the engine's,
// the UI runtime's and the presentation layer's. Safe to call more than once.
void RegisterGameComponents();

}  // namespace sinkhole
