/*
 * Keeps one table that ties each easing curve to its name and function, and answers lookups from
 * it in both directions. The lookups scan the table in order, so a value without a row falls back
 * to Linear, while an unknown name gives an empty optional. The curves are stateless functions of
 * progress, so the returned pointers can be called at any time.
 */
#include "engine/tween/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return -t * (t - 2); }
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t; }
// Rounding can push t * t just above 1; fmax keeps the root's argument at 0 or more, since a
// negative one would give NaN.
float InCirc(float t) { return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t)); }
float OutCirc(float t) { return std::sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1))); }
float InOutCirc(float t) {
  if (t < 0.5f) return (1 - std::sqrt(std::fmax(0.0f, 1 - 4 * t * t))) / 2;
  const float u = 2 * t - 2;
  return (std::sqrt(std::fmax(0.0f, 1 - u * u)) + 1) / 2;
}
// Without the guard the curve would start at 2^-10, about 0.001, instead of 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float OutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float InOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
float InSine(float t) { return t >= 1 ? 1 : 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return t >= 1 ? 1 : std::sin(t * kPi / 2); }
// Dips below 0 before rising: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088.
// Setters must accept values outside the start-to-end range.
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
float OutBack(float t) {
  const float u = t - 1;
  return u * u * ((kBack + 1) * u + kBack) + 1;
}

struct Entry {
  Ease ease;
  std::string_view name;
  EaseFunction fn;
};
constexpr std::array<Entry, 14> kTable{{
    {Ease::Linear, "Linear", Linear},
    {Ease::InQuad, "InQuad", InQuad},
    {Ease::OutQuad, "OutQuad", OutQuad},
    {Ease::InOutQuad, "InOutQuad", InOutQuad},
    {Ease::InCirc, "InCirc", InCirc},
    {Ease::OutCirc, "OutCirc", OutCirc},
    {Ease::InOutCirc, "InOutCirc", InOutCirc},
    {Ease::InExpo, "InExpo", InExpo},
    {Ease::OutExpo, "OutExpo", OutExpo},
    {Ease::InOutExpo, "InOutExpo", InOutExpo},
    {Ease::InSine, "InSine", InSine},
    {Ease::OutSine, "OutSine", OutSine},
    {Ease::InBack, "InBack", InBack},
    {Ease::OutBack, "OutBack", OutBack},
}};
}  // namespace

EaseFunction EaseFunctionOf(Ease ease) {
  for (const auto& e : kTable) {
    if (e.ease == ease) return e.fn;
  }
  return Linear;
}

std::string_view EaseName(Ease ease) {
  for (const auto& e : kTable) {
    if (e.ease == ease) return e.name;
  }
  return "Linear";
}

// The match is exact and case-sensitive, so "outquad" yields nullopt.
std::optional<Ease> ParseEase(std::string_view name) {
  for (const auto& e : kTable) {
    if (e.name == name) return e.ease;
  }
  return std::nullopt;
}

}  // namespace engine
