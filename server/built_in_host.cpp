/*
 * Gives back a default-constructed HostFactory, with no rules filled in.
 */
#include "server/built_in_host.h"

namespace sinkhole::server {

HostFactory BuiltInHost() { return {}; }

}  // namespace sinkhole::server
