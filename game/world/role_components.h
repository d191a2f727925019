#pragma once

namespace sinkhole {

// Registers the pedestrians' component types (walkers, spawners, their
// bodies' animations and looks) for templates.
void RegisterRoleComponents();

}  // namespace sinkhole
