/*
 * Schedules one-shot, repeating and countdown callbacks on the engine's delayed calls, with the
 * callback and the running values held in the timer component. One-shot calls and countdowns end
 * through Clear, which cancels what is pending and destroys the component; plain repeats have no
 * end of their own. The SceneExtend functions attach a fresh timer to a given object and forward
 * to the member of the same name, while STimerSingle gives a timer a host object of its own.
 */
#include "framework/core/timer.h"

#include <chrono>
#include <cmath>

#include "framework/core/log.h"
#include "framework/core/text.h"

namespace vorn {

void STimer::Invoke(float endTime, std::function<void()> callBack) {
  CallBackAction = std::move(callBack);
  // The call belongs to this component: it never outlives it, so `this` holds.
  Component::Invoke(endTime, [this] {
    // An empty callback still waits out the delay, and the timer is removed either way.
    if (CallBackAction) CallBackAction();
    Clear();
  });
}

void STimer::InvokeRepeating(float delayTime, float jiangeTime, std::function<void()> callBack) {
  JiangeTime = jiangeTime;
  CallBackAction = std::move(callBack);
  Component::InvokeRepeating(delayTime, jiangeTime, [this] {
    if (CallBackAction) CallBackAction();
  });
}

void STimer::StartTimer(float endTime, std::function<void(float)> callback) {
  StartTimer(endTime, 1.0f, std::move(callback));
}

// The interval test is written as !(jiangeTime > 0) so that NaN, which fails the comparison, is
// refused too.
void STimer::StartTimer(float endTime, float jiangeTime, std::function<void(float)> callback) {
  // Such a countdown would report every frame and never end.
  if (!std::isfinite(endTime) || !(jiangeTime > 0) || !std::isfinite(jiangeTime)) {
    Log::Error("STimer.StartTimer refused: start ", endTime, " with interval ", jiangeTime, " never ends");
    return;
  }
  EndTime = CurTime = endTime;
  JiangeTime = jiangeTime;
  FinishAction = std::move(callback);
  if (FinishAction) FinishAction(endTime);
  Component::InvokeRepeating(0.0f, jiangeTime, [this] { CountDownStep(); });
}

// From 3 with interval 1, the steps report 2, 1 and 0; from 2.5 they report 1.5, 0.5 and -0.5, so
// callbacks must accept a last value below 0.
void STimer::CountDownStep() {
  CurTime -= JiangeTime;
  if (FinishAction) FinishAction(CurTime);
  if (CurTime <= 0) Clear();
}

// A callback may clear its own timer, after which Invoke calls Clear again; the destroying() test
// makes that second call do nothing.
void STimer::Clear() {
  if (destroying()) return;
  CancelInvokes();
  engine::SceneObject::Destroy(this);
}

std::string STimer::Format(std::int64_t time, std::string_view format) {
  if (format != "hh:mm:ss") return "";
  // Hours and minutes come from the lower 32 bits, as a 32-bit whole number.
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(time)));
  const std::int32_t hours = low / 3600000;
  const std::int32_t minutes = low / 60000;
  // Seconds are the whole time, not the remainder after minutes: 3725500 ms gives 1 hour, 62
  // minutes and 3725.5 seconds.
  const float seconds = static_cast<float>(time) / 1000.0f;
  return Concat(hours, "时 ", minutes, "分 ", seconds, "秒");
}

std::int64_t STimer::GetElapsedTime(const std::function<void()>& callback) {
  if (!callback) return 0;
  const auto start = std::chrono::steady_clock::now();
  callback();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

STimer* STimerSingle::CreateTimer(const engine::SceneObject* o) {
  engine::SceneObject* host = engine::SceneObject::Create(o ? o->name() : std::string(), &object());
  return host->AddComponent<STimer>();
}

namespace SceneExtend {
namespace {
// `operation` only names the caller in the error line; callers must test the result for null
// before starting the timer.
STimer* AddTimer(engine::SceneObject* o, const char* operation) {
  if (engine::IsNull(o)) {
    Log::Error("SceneExtend.", operation, " on a missing or destroyed object");
    return nullptr;
  }
  return o->AddComponent<STimer>();
}
}  // namespace

STimer* Invoke(engine::SceneObject* o, float delayTime, std::function<void()> callBack) {
  STimer* timer = AddTimer(o, "Invoke");
  if (timer) timer->Invoke(delayTime, std::move(callBack));
  return timer;
}

STimer* InvokeRepeating(engine::SceneObject* o, float delayTime, float jiangeTime,
                        std::function<void()> callBack) {
  STimer* timer = AddTimer(o, "InvokeRepeating");
  if (timer) timer->InvokeRepeating(delayTime, jiangeTime, std::move(callBack));
  return timer;
}

STimer* StartTimer(engine::SceneObject* o, float endTime, std::function<void(float)> callBack) {
  return StartTimer(o, endTime, 1.0f, std::move(callBack));
}

STimer* StartTimer(engine::SceneObject* o, float endTime, float jiangeTime,
                   std::function<void(float)> callBack) {
  STimer* timer = AddTimer(o, "StartTimer");
  if (timer) timer->StartTimer(endTime, jiangeTime, std::move(callBack));
  return timer;
}
}  // namespace SceneExtend

}  // namespace vorn
