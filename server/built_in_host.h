#pragma once

#include "server/match_host.h"

namespace sinkhole::server {

// The rules this program hosts its matches with: the arena's
// (ArenaMatchHost). A match whose city or holes do not load is none.
HostFactory BuiltInHost();

}  // namespace sinkhole::server
