#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/easing.h"

namespace engine {

class SceneObject;
class Component;

// Something with a colour that tweens can fade: UI graphics, renderers.
class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& c) = 0;
};

enum class LoopType { Restart, Yoyo };

struct TweenState;

// A running tween. Setters chain and take effect before the tween's first
// step, so they are set right after creation:
//   tween::LocalMove(obj, {0, 1, 0}, 0.3f).SetEase(Ease::Linear).OnComplete(done);
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // loops: how many times it plays (-1 forever). A yoyo loop plays forward
  // on odd runs and backward on even ones.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& OnComplete(std::function<void()> fn);
  // Run on unscaled time (menus animating while the game is paused).
  TweenHandle& SetUnscaled(bool unscaled = true);

  // Stops it; with complete the target jumps to the end and the callback runs.
  void Kill(bool complete = false);
  bool active() const;

 private:
  std::shared_ptr<TweenState> state_;
};

struct TweenState {
  ObjectId target;     // the tween dies with it
  ObjectId component;  // for colour tweens, the component it fades (or none)
  float duration = 0;
  float delay = 0;
  double elapsed = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  int completedLoops = 0;
  bool started = false;
  bool killed = false;
  bool unscaled = false;
  std::function<void()> capture;      // reads the start value when the tween starts
  std::function<void(float)> apply;   // writes the value at eased progress
  std::function<void()> onComplete;
};

// Advances every tween once per frame (after routines).
class TweenSystem {
 public:
  TweenHandle Add(std::shared_ptr<TweenState> state);
  void Advance(float deltaTime, float unscaledDeltaTime);
  // Every tween of the object; with complete they jump to their end first.
  int Kill(const SceneObject& target, bool complete = false);
  size_t activeCount() const;

 private:
  bool Step(TweenState& s, float dt);
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

// Tween factories on a target object, in the current world.
namespace tween {
TweenHandle Move(SceneObject& target, Vec3 to, float duration);
TweenHandle MoveY(SceneObject& target, float to, float duration);
TweenHandle LocalMove(SceneObject& target, Vec3 to, float duration);
TweenHandle LocalMoveY(SceneObject& target, float to, float duration);
TweenHandle Scale(SceneObject& target, Vec3 to, float duration);
inline TweenHandle Scale(SceneObject& target, float to, float duration) {
  return Scale(target, Vec3(to), duration);
}
TweenHandle LocalRotate(SceneObject& target, Vec3 eulerTo, float duration);
// Colour and alpha of a component that is a ColorTarget.
TweenHandle Color(Component& target, engine::Color to, float duration);
TweenHandle Fade(Component& target, float alpha, float duration);
// A float from `from` to `to`, handed to `set`; lives as long as `owner`.
TweenHandle Value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> set);
int Kill(SceneObject& target, bool complete = false);
}  // namespace tween

}  // namespace engine
