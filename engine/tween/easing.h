#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The standard easing curves. Each maps progress 0..1 to eased progress,
// with f(0) = 0 and f(1) = 1.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCirc,
  OutCirc,
  InOutCirc,
  InExpo,
  OutExpo,
  InOutExpo,
  InSine,
  OutSine,
  InBack,
  OutBack,
};

// The easing a tween gets when none is set.
constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = float (*)(float);
EaseFunction EaseFunctionOf(Ease ease);
inline float Evaluate(Ease ease, float t) { return EaseFunctionOf(ease)(t); }

std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
