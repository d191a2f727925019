#pragma once

#include <functional>

namespace engine {
class Transform;
}

namespace sinkhole {

// Ready-made tween recipes for panels and effects. A scale of s is the
// uniform scale (s, s, s). A recipe whose object is destroyed midway stops
// with it, and its callback does not run.
class AnimMgr {
 public:
  using Callback = std::function<void()>;

  // 1 → size (OutExpo) → 1 (Linear), each half of `time`.
  static void EnlargeAndShrink(engine::Transform& tr, float size, float time, Callback callback = {});
  // 0 → enlargeSize (OutExpo, time / 2), held for overTime, → 0 (InExpo, time / 2).
  static void EnlargeAndCancleByOver(engine::Transform& tr, float enlargeSize, float time, float overTime,
                                     Callback callback = {});
  // 0 → enlargeSize over `time`, OutExpo.
  static void Enlarge(engine::Transform& tr, float enlargeSize, float time, Callback callback = {});
  // Three pulses to enlargeSize every 3 s, for ever.
  static void ScaleTimeLoops(engine::Transform& tr, float enlargeSize, float time, Callback callback = {});
  // Pulses to enlargeSize and back without end.
  static void ScaleLoops(engine::Transform& tr, float enlargeSize, float time, Callback callback = {});
  // Three swings to enlargeSize degrees about z every 3 s, for ever.
  static void RotateLoops(engine::Transform& tr, float enlargeSize, float time, Callback callback = {});
  // Switched on, held at scale 1 for time + overTime, switched off.
  static void ShowAndHideByOver(engine::Transform& tr, float time, float overTime, Callback callback = {});
};

}  // namespace sinkhole
