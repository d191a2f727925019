#pragma once

namespace sinkhole {

// Registers every component type the game's templates name: the rules' (with
// the layers' below them), then the screens', start-up's and the video's.
// Safe to call more than once.
void RegisterGameComponents();

}  // namespace sinkhole
