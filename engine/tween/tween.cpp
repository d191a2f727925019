/*
 * Builds tweens as shared state holding two closures, one that reads the start value and one that
 * writes a blended value, and drives them once per frame. The factories fill a state and hand it
 * to the world's tween system, which keeps one reference while the returned handle keeps another,
 * so settings made through the handle reach the running tween. Advance steps each live state
 * through delay, start capture and loops, then runs its completion callback. Ending a tween only
 * sets its killed flag; the list itself shrinks at the end of Advance, which keeps indices valid
 * while callbacks run.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Negative delays become 0, so Step can treat any positive delay as time still to wait.
  if (state_) state_->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (state_) {
    // Zero would otherwise count as endless, because Step only stops when loops is positive. A
    // negative count stays endless.
    state_->loops = loops == 0 ? 1 : loops;
    state_->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (state_) state_->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (state_) state_->unscaled = unscaled;
  return *this;
}

namespace {
// True while the target, and the component if one was set, still exist and are not being
// destroyed. The component is checked separately because it can go away while its object lives on.
bool Alive(const TweenState& s) {
  const Object* t = HandleTable::Resolve(s.target);
  if (!t || t->destroying()) return false;
  if (s.component.valid()) {
    const Object* c = HandleTable::Resolve(s.component);
    if (!c || c->destroying()) return false;
  }
  return true;
}

// Progress of the current loop, turned around on the way back of a yoyo.
float LoopProgress(const TweenState& s, float t) {
  // completedLoops counts finished runs, so it is 0 in the first run (forward) and 1 in the second
  // (backward).
  const bool backward = s.loopType == LoopType::Yoyo && (s.completedLoops % 2) == 1;
  return backward ? 1 - t : t;
}

// Puts the target at its final value at once. A tween killed before its first step has not read
// its start value yet, so it is captured here; apply would otherwise blend from a default value.
void Finish(TweenState& s) {
  if (!s.started && s.capture) s.capture();
  s.started = true;
  // A yoyo that ends on a backward run ends at its start.
  const bool endsBackward = s.loopType == LoopType::Yoyo && s.loops > 0 && (s.loops % 2) == 0;
  // With two yoyo loops the last run goes back, so progress 0 is applied. An endless tween has no
  // last run and is put at 1.
  if (s.apply) s.apply(Evaluate(s.ease, endsBackward ? 0.0f : 1.0f));
}
}  // namespace

void TweenHandle::Kill(bool complete) {
  if (!state_ || state_->killed) return;
  // Set before the callback runs, so a callback that kills the same tween again returns early
  // instead of completing twice.
  state_->killed = true;
  if (complete && Alive(*state_)) {
    Finish(*state_);
    if (state_->onComplete) state_->onComplete();
  }
}

bool TweenHandle::active() const { return state_ && !state_->killed && Alive(*state_); }

TweenHandle TweenSystem::Add(std::shared_ptr<TweenState> state) {
  tweens_.push_back(state);
  return TweenHandle(std::move(state));
}

// Moves one tween on by dt and returns true once its last loop has been played. The caller then
// marks it killed and runs onComplete.
bool TweenSystem::Step(TweenState& s, float dt) {
  if (s.delay > 0) {
    // Only the part of the frame that the delay needs is used up. With 0.05 s of delay left and a
    // 0.08 s frame, the tween starts in this frame with 0.03 s.
    const float used = std::min(s.delay, dt);
    s.delay -= used;
    dt -= used;
    if (s.delay > 0) return false;
  }
  // The start value is read after the delay, not at creation, so a delayed tween starts from
  // wherever the target is by then.
  if (!s.started) {
    s.started = true;
    if (s.capture) s.capture();
  }
  s.elapsed += dt;
  // One long frame can finish several loops. With duration 0.5, three loops and elapsed 1.2, the
  // first pass leaves 0.7, the second 0.2, and the third applies progress 0.4 and returns.
  while (true) {
    // A hair short of the end after summing frame times still counts as the end.
    const double progress = s.duration > 0 ? s.elapsed / s.duration : 1.0;
    const float t = progress >= 1.0 - 1e-6 ? 1.0f : static_cast<float>(progress);
    if (t < 1.0f) {
      if (s.apply) s.apply(Evaluate(s.ease, LoopProgress(s, t)));
      return false;
    }
    // The exact end value is written before the loop is counted, since LoopProgress needs the
    // number of the run that is ending.
    if (s.apply) s.apply(Evaluate(s.ease, LoopProgress(s, 1.0f)));
    ++s.completedLoops;
    if (s.loops > 0 && s.completedLoops >= s.loops) return true;
    // Next loop: restart loops begin again from the captured start.
    s.elapsed = s.duration > 0 ? s.elapsed - s.duration : 0;
    if (s.duration <= 0) return false;  // a zero-length endless loop plays once per frame
  }
}

void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  // Tweens created by callbacks during this pass start on the next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, not a reference: a callback may add a tween, and the growing vector would move its
    // elements. The copy also keeps the state alive during the callback.
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->killed) continue;
    if (!Alive(*s)) {
      // A tween whose target is gone ends silently, without onComplete.
      s->killed = true;
      continue;
    }
    if (Step(*s, s->unscaled ? unscaledDeltaTime : deltaTime)) {
      s->killed = true;
      if (s->onComplete) s->onComplete();
    }
  }
  std::erase_if(tweens_, [](const auto& s) { return s->killed; });
}

// Flags the object's tweens and returns how many it killed. The entries stay in the list until the
// next Advance, so this can be called from a tween callback. Tweens that completion callbacks add
// lie past count and are left running.
int TweenSystem::Kill(const SceneObject& target, bool complete) {
  int n = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->killed || s->target != target.id()) continue;
    TweenHandle(s).Kill(complete);
    ++n;
  }
  return n;
}

// Tweens still waiting out their delay are counted; entries that are dead but not yet erased are
// not.
size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->killed && Alive(*s); }));
}

namespace tween {
namespace {
std::shared_ptr<TweenState> NewState(SceneObject& target, float duration) {
  auto s = std::make_shared<TweenState>();
  s->target = target.id();
  // A negative duration becomes 0, which Step treats as already at the end.
  s->duration = std::max(0.0f, duration);
  return s;
}

// A tween from the value `get` reads when the tween starts to `to`.
template <class V, class Get, class Set, class Mix>
TweenHandle Make(SceneObject& target, V to, float duration, Get get, Set set, Mix mix) {
  auto s = NewState(target, duration);
  // Shared by both closures: capture writes the start value here and apply reads it on each later
  // step.
  auto from = std::make_shared<V>();
  Ref<SceneObject> ref(&target);
  s->capture = [ref, from, get] {
    if (SceneObject* o = ref.get()) *from = get(*o);
  };
  s->apply = [ref, from, to, set, mix](float k) {
    // The Ref gives null once the object is gone, so a late call does nothing.
    if (SceneObject* o = ref.get()) set(*o, mix(*from, to, k));
  };
  return target.world().tweens().Add(std::move(s));
}

Vec3 Lerp3(const Vec3& a, const Vec3& b, float k) { return a + (b - a) * k; }
float Lerp1(float a, float b, float k) { return a + (b - a) * k; }
}  // namespace

TweenHandle Move(SceneObject& target, Vec3 to, float duration) {
  return Make(
      target, to, duration, [](SceneObject& o) { return o.transform().position(); },
      [](SceneObject& o, const Vec3& v) { o.transform().SetPosition(v); }, Lerp3);
}

TweenHandle MoveY(SceneObject& target, float to, float duration) {
  return Make(
      target, to, duration, [](SceneObject& o) { return o.transform().position().y; },
      [](SceneObject& o, float y) {
        // The position is read afresh on each step and only y is replaced, so x and z can be moved
        // by other code or another tween meanwhile.
        Vec3 p = o.transform().position();
        p.y = y;
        o.transform().SetPosition(p);
      },
      Lerp1);
}

TweenHandle LocalMove(SceneObject& target, Vec3 to, float duration) {
  return Make(
      target, to, duration, [](SceneObject& o) { return o.transform().localPosition(); },
      [](SceneObject& o, const Vec3& v) { o.transform().SetLocalPosition(v); }, Lerp3);
}

TweenHandle LocalMoveY(SceneObject& target, float to, float duration) {
  return Make(
      target, to, duration, [](SceneObject& o) { return o.transform().localPosition().y; },
      [](SceneObject& o, float y) {
        Vec3 p = o.transform().localPosition();
        p.y = y;
        o.transform().SetLocalPosition(p);
      },
      Lerp1);
}

TweenHandle Scale(SceneObject& target, Vec3 to, float duration) {
  return Make(
      target, to, duration, [](SceneObject& o) { return o.transform().localScale(); },
      [](SceneObject& o, const Vec3& v) { o.transform().SetLocalScale(v); }, Lerp3);
}

TweenHandle LocalRotate(SceneObject& target, Vec3 eulerTo, float duration) {
  const Quat to = QuatFromEuler(eulerTo);
  return Make(
      target, to, duration, [](SceneObject& o) { return o.transform().localRotation(); },
      [](SceneObject& o, const Quat& q) { o.transform().SetLocalRotation(q); },
      [](const Quat& a, const Quat& b, float k) { return glm::slerp(a, b, k); });
}

TweenHandle Color(Component& target, engine::Color to, float duration) {
  auto* colored = dynamic_cast<ColorTarget*>(&target);
  auto s = NewState(target.object(), duration);
  s->component = target.id();
  auto from = std::make_shared<engine::Color>();
  Ref<Component> ref(&target);
  if (!colored) {
    // A component without a colour gets a state that is already killed and is not added to the
    // system. The caller can still chain setters on the handle, but the tween never plays and
    // onComplete never runs.
    s->killed = true;
    return TweenHandle(std::move(s));
  }
  s->capture = [ref, from] {
    if (auto* c = dynamic_cast<ColorTarget*>(ref.get())) *from = c->GetColor();
  };
  s->apply = [ref, from, to](float k) {
    if (auto* c = dynamic_cast<ColorTarget*>(ref.get())) c->SetColor(engine::Color::Lerp(*from, to, k));
  };
  return target.object().world().tweens().Add(std::move(s));
}

TweenHandle Fade(Component& target, float alpha, float duration) {
  auto* colored = dynamic_cast<ColorTarget*>(&target);
  auto s = NewState(target.object(), duration);
  s->component = target.id();
  if (!colored) {
    s->killed = true;
    return TweenHandle(std::move(s));
  }
  auto from = std::make_shared<float>(0.0f);
  Ref<Component> ref(&target);
  s->capture = [ref, from] {
    if (auto* c = dynamic_cast<ColorTarget*>(ref.get())) *from = c->GetColor().a;
  };
  s->apply = [ref, from, alpha](float k) {
    if (auto* c = dynamic_cast<ColorTarget*>(ref.get())) {
      // The current colour is read on each step and only alpha is replaced, so red, green and blue
      // can change during the fade.
      engine::Color col = c->GetColor();
      col.a = *from + (alpha - *from) * k;
      c->SetColor(col);
    }
  };
  return target.object().world().tweens().Add(std::move(s));
}

// There is no capture, because the start value is given by the caller. The owner only sets the
// lifetime and the world the tween runs in.
TweenHandle Value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> set) {
  auto s = NewState(owner, duration);
  s->apply = [from, to, set = std::move(set)](float k) {
    if (set) set(from + (to - from) * k);
  };
  return owner.world().tweens().Add(std::move(s));
}

int Kill(SceneObject& target, bool complete) { return target.world().tweens().Kill(target, complete); }

}  // namespace tween
}  // namespace engine
