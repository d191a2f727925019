/*
 * Formats engine vectors through fixed stack buffers, so (1, 2.5) becomes "(1.00, 2.50)"; snprintf
 * bounds each write.
 */
#include "framework/core/text.h"

#include <cstdio>

namespace vorn {

std::string ToText(const engine::Vec2& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
  return buf;
}

std::string ToText(const engine::Vec3& v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace vorn
