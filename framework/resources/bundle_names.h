#pragma once

#include <string>
#include <string_view>

namespace vorn {

// Bundles find their assets by name in lower case, whatever the path's case.
std::string LowerName(std::string_view name);

}  // namespace vorn
