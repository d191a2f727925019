#include "server/built_in_host.h"

#include "server/arena_match_host.h"

namespace sinkhole::server {

HostFactory BuiltInHost() {
  return [](const MatchSetup& setup) -> std::unique_ptr<MatchHost> {
    auto host = std::make_unique<ArenaMatchHost>(setup);
    if (!host->Ready()) return nullptr;
    return host;
  };
}

}  // namespace sinkhole::server
