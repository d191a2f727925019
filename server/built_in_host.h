#pragma once

#include "server/match_host.h"

namespace sinkhole::server {

// The rules this program hosts its matches with. None yet: the arena's
// rules join once the game's rules link without its screens. Until then a
// server hosts matches only through --match-binary.
HostFactory BuiltInHost();

}  // namespace sinkhole::server
