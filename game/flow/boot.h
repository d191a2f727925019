#pragma once

namespace engine {
class World;
}

namespace sinkhole {

// Starts the game in a world: registers the component types, serves scenes
// from the assets and loads the start scene (at the end of the first frame).
void BootGame(engine::World& world);

// Before the process ends: writes the save record once more.
void ShutdownGame();

}  // namespace sinkhole
