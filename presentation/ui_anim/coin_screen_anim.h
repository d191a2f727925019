#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vorn {
class STimer;
}

namespace sinkhole {

// A burst of coins: whenever its object is switched on, its first ten
// children (the coin images) spring out from a point halfway to the target,
// the two halves to opposite sides, then fly into the target one after the
// other and vanish.
class CoinScreenAnim final : public engine::Component {
 public:
  static constexpr int kCoins = 10;
  static constexpr float kFlightTime = 0.7f;

  engine::Ref<engine::SceneObject> TrTarget;
  engine::Vec3 TmpCoinPoint{0, 0, 0};
  float _offsetX = 1;
  float _offsetY = 0.5f;

  void OnEnable() override { Play(); }
  // Starts the burst again from the beginning, with new random offsets.
  void Play();

 private:
  void PlayCoin(engine::SceneObject& coin, float delay, float time, const engine::Vec3& scatter,
                const engine::Vec3& destination);
  void CancelBurst();
  std::vector<engine::Ref<vorn::STimer>> timers_;
};

}  // namespace sinkhole
