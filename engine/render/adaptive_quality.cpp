/*
 * Trades picture quality for frame time by moving along a ladder of steps, best first. Frame times
 * collect until they add up to a second, and their median then moves the quality by at most one
 * step. Going down is immediate, while going up needs a run of calm medians, longer when the
 * better step is remembered as too costly.
 */
#include "engine/render/adaptive_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {
constexpr float kScaleStep = 0.1f;
constexpr double kOver = 1.2;   // a fifth over budget
constexpr double kUnder = 0.8;  // a fifth under it
constexpr int kSettled = 10;    // a step up that held this long was no mistake
}  // namespace

AdaptiveQuality::AdaptiveQuality(Settings settings) : settings_(settings) {
  ladder_.push_back({{true, true}, 1});
  ladder_.push_back({{false, true}, 1});
  ladder_.push_back({{false, false}, 1});
  if (settings_.adaptResolution) {
    const float floor = std::clamp(settings_.minRenderScale, 0.5f, 1.0f);
    // A floor of 0.7 gives three steps: 0.9, 0.8 and 0.7. Rounding keeps a quotient just under 3
    // from losing the last one.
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
  cost_.assign(ladder_.size(), 0);
}

bool AdaptiveQuality::AddFrame(double frameMs) {
  window_.push_back(std::max(frameMs, 0.0));
  windowMs_ += window_.back();
  if (windowMs_ < 1000.0) return false;
  const auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
  // The median ignores a lone hitch; the reordering does no harm, as the window is cleared next.
  std::nth_element(window_.begin(), middle, window_.end());
  const double median = *middle;
  window_.clear();
  windowMs_ = 0;
  const int before = step_;
  Judge(median);
  return step_ != before;
}

void AdaptiveQuality::Judge(double medianMs) {
  const double late = settings_.budgetMs * kOver, early = settings_.budgetMs * kUnder;
  if (left_ >= 0) {
    // The first median after a step down shows what the step saved: 24 ms before and 15 after
    // store 9. This must precede the branch below, which may overwrite both fields.
    cost_[static_cast<size_t>(left_)] = leftMs_ - medianMs;
    left_ = -1;
  }
  if (medianMs > late) {
    calm_ = 0;
    if (step_ + 1 < static_cast<int>(ladder_.size())) {
      if (sinceUp_ >= 0) probeWait_ = std::min(probeWait_ * 2, kMaxProbeSeconds);  // a try that failed
      sinceUp_ = -1;
      left_ = step_;
      leftMs_ = medianMs;
      ++step_;
    }
    return;
  }
  // A step up is on trial for ten medians; surviving them resets the wait that failures had
  // doubled.
  if (sinceUp_ >= 0 && ++sinceUp_ >= kSettled) {
    probeWait_ = kProbeSeconds;
    sinceUp_ = -1;
  }
  if (medianMs >= early) {
    calm_ = 0;
    return;
  }
  if (step_ == 0) return;
  // With a budget of 16 the limit is 19.2: at 12 ms a stored cost of 9 predicts 21, so the longer
  // wait applies.
  const bool dear = medianMs + cost_[static_cast<size_t>(step_ - 1)] > late;
  if (++calm_ >= (dear ? probeWait_ : kCalmSeconds)) {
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
