#pragma once

#include "engine/core/component.h"

namespace sinkhole {

enum class AnimationType { Once = 0, Loop = 1 };

// Flips through the direct children of its object, one shown at a time,
// every Jiange seconds of game time.
class EffectAnimation final : public engine::Component {
 public:
  float Jiange = 0.1f;
  AnimationType animationType = AnimationType::Loop;
  int CurFrame = 0;

  void OnEnable() override { Play(); }
  void OnDisable() override;
  void OnDestroy() override;

  // Hides every child but the first.
  void Reset();
  void Play();
  // The next frame; with Once, the last child stays once it is reached.
  void Anim();

 private:
  void Stop();
  engine::CallHandle repeat_;
};

}  // namespace sinkhole
