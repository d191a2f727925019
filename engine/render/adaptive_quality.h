#pragma once

#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

enum class QualityMode {
  Low,   // no shadows and no optional screen effects; the pixels still adapt
  High,  // everything at full size, never adapting
  Auto,  // everything while there is time, less when frames run late
};

// What the window draws while its frames run late, decided from their times
// alone. A ladder from the best picture down: first the sun's shadows go,
// then the screen effects that only dress the picture, then pixels: the
// scene's render scale, a tenth at a time down to a floor. Quality goes
// before pixels: shadows are the dearest single part of a frame (a second
// pass over everything that casts), and a picture without them still looks
// sharp, where every tenth of scale softens every edge of the scene.
//
// One policy for the whole ladder, judged once a second of frames: a step
// down when their median runs over the budget by a fifth; a step up after a
// few seconds in a row whose median stays a fifth under it, so never right
// after a step down. What a step cost when it was left is remembered: a step
// that would make the frames late again is only tried after a long calm
// (kProbeSeconds, doubled each time the try fails, up to a minute), in case
// the load has eased. So a machine on the edge of affording a step settles
// below it instead of flickering.
class AdaptiveQuality {
 public:
  struct Step {
    RenderQuality quality;
    float renderScale = 1;
    bool operator==(const Step&) const = default;
  };
  struct Settings {
    QualityMode mode = QualityMode::Auto;
    bool adaptResolution = true;  // the ladder goes on below full size
    float minRenderScale = 0.6f;  // kept within 0.5 .. 1
    double budgetMs = 1000.0 / 60;
  };

  explicit AdaptiveQuality(Settings settings);

  // One drawn frame's time; true when the step changed.
  bool AddFrame(double frameMs);

  int step() const { return step_; }
  Step current() const { return ladder_[static_cast<size_t>(step_)]; }
  const std::vector<Step>& ladder() const { return ladder_; }
  // "high", "no shadows", "low", "low at 0.80": for logs and benchmarks.
  std::string Describe() const;

  static constexpr int kCalmSeconds = 3;
  static constexpr int kProbeSeconds = 15;
  static constexpr int kMaxProbeSeconds = 60;

 private:
  void Judge(double medianMs);

  Settings settings_;
  std::vector<Step> ladder_;  // the steps the mode allows, best first
  int step_ = 0;
  std::vector<double> window_;  // this second's frames
  double windowMs_ = 0;
  int calm_ = 0;                   // seconds in a row well under budget
  std::vector<double> cost_;       // by step: its frame time over the next one down, when last left
  int left_ = -1;                  // the step just left, whose cost the next second tells
  double leftMs_ = 0;              // its median then
  int probeWait_ = kProbeSeconds;  // calm seconds before a step known to be too dear is tried
  int sinceUp_ = -1;               // seconds the last step up has held; -1: settled
};

}  // namespace engine
