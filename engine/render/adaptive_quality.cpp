#include "engine/render/adaptive_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {
constexpr float kScaleStep = 0.1f;
constexpr double kOver = 1.2;   // a fifth over budget
constexpr double kUnder = 0.8;  // a fifth under it
constexpr int kTakenBack = 2;   // a step up undone within this many seconds was a mistake
constexpr int kSettled = 10;    // one that held this long was not
}  // namespace

AdaptiveQuality::AdaptiveQuality(Settings settings) : settings_(settings) {
  ladder_.push_back({{true, true}, 1});
  ladder_.push_back({{false, true}, 1});
  ladder_.push_back({{false, false}, 1});
  if (settings_.adaptResolution) {
    const float floor = std::clamp(settings_.minRenderScale, 0.5f, 1.0f);
    const int steps = static_cast<int>(std::lround((1.0f - floor) / kScaleStep));
    for (int i = 1; i <= steps; ++i) {
      ladder_.push_back({{false, false}, std::max(floor, 1.0f - kScaleStep * i)});
    }
  }
  switch (settings_.mode) {
    case QualityMode::High:
      ladder_.resize(1);
      break;
    case QualityMode::Low:
      ladder_.erase(ladder_.begin(), ladder_.begin() + 2);
      break;
    case QualityMode::Auto:
      break;
  }
}

bool AdaptiveQuality::AddFrame(double frameMs) {
  window_.push_back(std::max(frameMs, 0.0));
  windowMs_ += window_.back();
  if (windowMs_ < 1000.0) return false;
  const auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
  std::nth_element(window_.begin(), middle, window_.end());
  const double median = *middle;
  window_.clear();
  windowMs_ = 0;
  const int before = step_;
  Judge(median);
  return step_ != before;
}

void AdaptiveQuality::Judge(double medianMs) {
  const int lowest = static_cast<int>(ladder_.size()) - 1;
  if (medianMs > settings_.budgetMs * kOver) {
    calm_ = 0;
    if (step_ < lowest) {
      if (sinceUp_ >= 0 && sinceUp_ < kTakenBack) wait_ = std::min(wait_ * 2, kMaxCalmSeconds);
      ++step_;
      sinceUp_ = -1;
    }
    return;
  }
  if (sinceUp_ >= 0 && ++sinceUp_ >= kSettled) {
    wait_ = kCalmSeconds;
    sinceUp_ = -1;
  }
  if (medianMs >= settings_.budgetMs * kUnder) {
    calm_ = 0;
    return;
  }
  if (++calm_ >= wait_ && step_ > 0) {
    --step_;
    calm_ = 0;
    sinceUp_ = 0;
  }
}

std::string AdaptiveQuality::Describe() const {
  const Step s = current();
  std::string text = s.quality.shadows ? "high" : s.quality.optionalEffects ? "no shadows" : "low";
  if (s.renderScale < 0.999f) {
    char scale[32];
    std::snprintf(scale, sizeof scale, " at %.2f", static_cast<double>(s.renderScale));
    text += scale;
  }
  return text;
}

}  // namespace engine
