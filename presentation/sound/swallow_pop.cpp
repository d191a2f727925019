#include "presentation/sound/swallow_pop.h"

#include <algorithm>

namespace sinkhole {

int SwallowPop::Next(double now, int64_t frame) {
  if (frame != frame_) {
    frame_ = frame;
    popsThisFrame_ = 0;
  }
  // A swallow the frame has no room for still keeps the run going.
  const bool inRun = now - lastPop_ <= kPause;
  lastPop_ = now;
  if (popsThisFrame_ >= kMaxPerFrame) return -1;
  ++popsThisFrame_;
  step_ = inRun ? std::min(step_ + 1, kSteps - 1) : 0;
  return step_;
}

int SwallowPop::Play(const std::array<Clip, kSteps>& scale, double now, int64_t frame) {
  const SSoundManager* sound = SSoundManager::Instance();
  const engine::AudioSource* once = sound ? sound->OnceAudioSource() : nullptr;
  // Muted: no pop at all, not a silent one holding a channel.
  if (!once || once->volume() <= 0) return -1;
  const int step = Next(now, frame);
  if (step >= 0) SSoundManager::PlayOnce(scale[static_cast<size_t>(step)], kVolume);
  return step;
}

}  // namespace sinkhole
