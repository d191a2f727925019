/*
 * Plays each coin's flight in two moves, each started by its own timer: out to a scatter point,
 * then on to the target. Play first cancels the timers of the burst before, and PlayCoin then
 * stops each coin's leftover tweens, so a restart does not mix with old moves.
 */
#include "presentation/ui_anim/coin_screen_anim.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "framework/core/timer.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec3;

void CoinScreenAnim::CancelBurst() {
  for (auto& t : timers_) {
    if (vorn::STimer* timer = t.get()) timer->Clear();
  }
  timers_.clear();
}

void CoinScreenAnim::Play() {
  CancelBurst();
  const Vec3 here = transform().position();
  // Without a target the coins scatter around this object and come back to it.
  const Vec3 destination = TrTarget ? TrTarget->transform().position() : here;
  TmpCoinPoint = (destination + here) * 0.5f;
  const auto kids = object().children();
  const int count = std::min<int>(kCoins, static_cast<int>(kids.size()));
  for (int i = 0; i < count; ++i) {
    // Delays run from 0.1 to 0.5 s and then repeat, so coins 0 and 5 share one delay.
    const int k = i % 5 + 1;
    const Vec3 offset(engine::Random::Range(-_offsetX, _offsetX), engine::Random::Range(-_offsetY, _offsetY),
                      0);
    const Vec3 scatter = i < 5 ? TmpCoinPoint + offset : TmpCoinPoint - offset;
    PlayCoin(*kids[static_cast<size_t>(i)], 0.1f * static_cast<float>(k), kFlightTime, scatter, destination);
  }
}

void CoinScreenAnim::PlayCoin(SceneObject& coin, float delay, float time, const Vec3& scatter,
                              const Vec3& destination) {
  engine::tween::Kill(coin);
  coin.transform().SetLocalPosition({0, 0, 0});
  coin.SetActive(true);
  const engine::Ref<SceneObject> ref(&coin);
  const float r = engine::Random::Range(-0.1f, 0.1f);
  const float r2 = engine::Random::Range(-0.1f, 0.1f);
  timers_.emplace_back(vorn::SceneExtend::Invoke(&object(), delay, [ref, scatter, time, r] {
    if (SceneObject* c = ref.get()) engine::tween::Move(*c, scatter, time - r).SetEase(engine::Ease::Linear);
  }));
  // For a delay of 0.1 this fires between 0.5 and 0.7 s, while the first move would end between
  // 0.7 and 0.9 s. The Kill therefore cuts that move short, so two tweens do not pull at the same
  // coin.
  timers_.emplace_back(
      vorn::SceneExtend::Invoke(&object(), time + delay - 0.2f - r2, [ref, destination, time] {
        SceneObject* c = ref.get();
        if (!c) return;
        engine::tween::Kill(*c);
        engine::tween::Move(*c, destination, time).SetEase(engine::Ease::Linear).OnComplete([ref] {
          if (SceneObject* done = ref.get()) done->SetActive(false);
        });
      }));
}

}  // namespace sinkhole
