/*
 * Lower-cases names byte by byte, keeping their length.
 */
#include "framework/resources/bundle_names.h"

#include <algorithm>
#include <cctype>

namespace vorn {

std::string LowerName(std::string_view name) {
  std::string out(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace vorn
