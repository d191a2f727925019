#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"

namespace vorn {

// Text form of a value, as string concatenation writes it: whole numbers in
// decimal, floats in their shortest exact form, booleans as True/False,
// vectors as "(x, y, z)" with two decimals.
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(const char* s) { return s ? s : ""; }
inline std::string ToText(char c) { return std::string(1, c); }
inline std::string ToText(bool b) { return b ? "True" : "False"; }

template <class T>
  requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char>)
std::string ToText(T v) {
  return std::to_string(v);
}

template <class T>
  requires std::is_floating_point_v<T>
std::string ToText(T v) {
  if (v != v) return "NaN";
  if (v == static_cast<T>(1.0 / 0.0)) return "Infinity";
  if (v == static_cast<T>(-1.0 / 0.0)) return "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string ToText(const engine::Vec2& v);
std::string ToText(const engine::Vec3& v);

template <class... Parts>
std::string Concat(const Parts&... parts) {
  std::string out;
  ((out += ToText(parts)), ...);
  return out;
}

}  // namespace vorn
