#pragma once

namespace engine {
class World;
}

namespace sinkhole {

// Starts the game's rules alone in a world, as a headless runner of the rules
// (or a match server) does: registers the rules' component types, serves
// scenes from the assets, reads the skin table and the clips, gives a new
// player's record and creates the match controller, then loads the map scene
// (at the end of the first frame). No screen, service or save is started; a
// LevelRun or an ArenaRun then plays in it as in the whole game.
void BootRules(engine::World& world);

}  // namespace sinkhole
