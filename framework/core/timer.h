#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "framework/core/singleton.h"

namespace vorn {

// A timer that lives on the scene object whose work it schedules, so that
// destroying the object cancels it. Its calls run on the engine's delayed
// calls: scaled game time, still running while the object is inactive.
class STimer : public engine::Component {
 public:
  float EndTime = 0;     // start value of a countdown
  float CurTime = 0;     // remaining time of a countdown
  float JiangeTime = 0;  // interval of a countdown or of a repeating call
  std::function<void(float)> FinishAction;
  std::function<void()> CallBackAction;

  // Calls `callBack` once after `endTime` seconds, then removes the timer.
  void Invoke(float endTime, std::function<void()> callBack);
  // Calls `callBack` after `delayTime` seconds and then every `jiangeTime`
  // seconds until the timer or its object is destroyed.
  void InvokeRepeating(float delayTime, float jiangeTime, std::function<void()> callBack);
  // Counts down from `endTime` in steps of `jiangeTime` (1 s by default),
  // reporting the remaining time: at once with `endTime`, at once again after
  // the first step, then once per interval; the timer goes after the report
  // that reaches 0 or below. A start that could never reach 0 (interval not
  // positive, start not finite) is refused with an error line.
  void StartTimer(float endTime, std::function<void(float)> callback);
  void StartTimer(float endTime, float jiangeTime, std::function<void(float)> callback);

  // Destroys the timer component and cancels all its pending calls.
  void Clear();

  // "{0}时 {1}分 {2}秒" with whole hours, whole (total) minutes and the
  // seconds of `time` milliseconds for the format "hh:mm:ss"; empty otherwise.
  static std::string Format(std::int64_t time, std::string_view format);
  // Runs `callback` at once and returns the wall-clock milliseconds it took.
  static std::int64_t GetElapsedTime(const std::function<void()>& callback);

 private:
  void CountDownStep();
};

// Hosts timers on objects of its own, for work that must not die with the
// object it concerns.
class STimerSingle final : public SceneSingleton<STimerSingle> {
 public:
  // A new object named like `o` under this singleton's object, with a new timer.
  STimer* CreateTimer(const engine::SceneObject* o);
};

// The timer operations of the scene-graph toolbox: each call adds one new
// timer to `o`. A missing or destroyed `o` gets nothing (an error line, null).
namespace SceneExtend {
STimer* Invoke(engine::SceneObject* o, float delayTime, std::function<void()> callBack);
STimer* InvokeRepeating(engine::SceneObject* o, float delayTime, float jiangeTime,
                        std::function<void()> callBack);
STimer* StartTimer(engine::SceneObject* o, float endTime, std::function<void(float)> callBack);
STimer* StartTimer(engine::SceneObject* o, float endTime, float jiangeTime,
                   std::function<void(float)> callBack);
}  // namespace SceneExtend

}  // namespace vorn
