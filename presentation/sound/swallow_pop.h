#pragma once

#include <array>
#include <cstdint>

#include "presentation/sound/s_sound_manager.h"

namespace sinkhole {

// The pop of a swallowed block. A quick run of swallows climbs a scale, one
// step a pop, and stays on the top note while the run lasts; a pause starts
// the next run at the bottom again. A frame that swallows a crowd plays only
// a couple of pops: more would be one loud smear and eat the mixer's channels.
class SwallowPop {
 public:
  static constexpr int kSteps = 8;           // the scale's notes, one clip each
  static constexpr double kPause = 0.35;     // seconds of quiet that end a run
  static constexpr int kMaxPerFrame = 2;
  static constexpr float kVolume = 0.6f;

  // The note for a swallow at game time `now` in frame `frame`: 0 for the
  // lowest, or -1 when this frame has had its pops already.
  int Next(double now, int64_t frame);

  // Plays the next note on the one-shot channel, unless sound is off (the
  // channel is muted) or the frame is full. Returns the note played, or -1.
  int Play(const std::array<Clip, kSteps>& scale, double now, int64_t frame);

 private:
  double lastPop_ = -1e9;
  int64_t frame_ = -1;
  int popsThisFrame_ = 0;
  int step_ = -1;
};

}  // namespace sinkhole
