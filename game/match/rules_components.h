#pragma once

namespace sinkhole {

// Registers every component type the rules' templates name (the playing
// field, the city, the track, holes, skins and their effects), with the
// engine's, the UI runtime's, the framework core's and the presentation's.
// Safe to call more than once.
void RegisterRulesComponents();

}  // namespace sinkhole
