/*
 * Builds the recipes from two patterns. Recipes with an end are lists of scale steps that Chain
 * plays by calling itself from each tween's completion. Recipes without an end either loop one
 * tween or start a fresh one after every round. Between steps the object is held by a Ref and
 * checked again, so a destroyed object ends the sequence without its callback.
 */
#include "presentation/ui_anim/anim_mgr.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace sinkhole {

namespace {
using engine::Ease;
using engine::Ref;
using engine::SceneObject;

// One step of a recipe: a scale tween to `to` over `time` with `ease`.
struct Step {
  float to;
  float time;
  Ease ease;
};

// Plays the steps one after the other, then `done`.
void Chain(const Ref<SceneObject>& target, std::shared_ptr<const std::vector<Step>> steps, size_t i,
           std::function<void()> done) {
  // Checked on every step, as the object may have been destroyed while the previous tween ran.
  SceneObject* o = target.get();
  if (!o) return;
  if (i >= steps->size()) {
    if (done) done();
    return;
  }
  const Step& s = (*steps)[i];
  // For EnlargeAndShrink with size 1.2 and time 0.4, index 0 goes to 1.2 in 0.2 s, index 1 back to
  // 1 in 0.2 s, and index 2 is past the end and runs `done`. The closure shares ownership of the
  // steps, which keeps them alive until the last one.
  engine::tween::Scale(*o, s.to, s.time).SetEase(s.ease).OnComplete([target, steps, i, done] {
    Chain(target, steps, i + 1, done);
  });
}

void Run(engine::Transform& tr, float start, std::vector<Step> steps, std::function<void()> done) {
  tr.SetLocalScale(start);
  Chain(Ref<SceneObject>(&tr.object()), std::make_shared<const std::vector<Step>>(std::move(steps)), 0,
        std::move(done));
}

// Three pulses after a 3 s pause, started again when they end, for as long
// as the object lives.
void PulseForever(const Ref<SceneObject>& target, float size, float time) {
  SceneObject* o = target.get();
  if (!o) return;
  // Six yoyo legs are three trips out and three back, so each round ends at the scale it began
  // with and the next can start from there. With a time of 0.5 a round is 3 s of pause and 3 s of
  // pulses. Starting a new tween per round is what brings the pause back.
  engine::tween::Scale(*o, size, time)
      .SetEase(Ease::Linear)
      .SetDelay(3)
      .SetLoops(6, engine::LoopType::Yoyo)
      .OnComplete([target, size, time] { PulseForever(target, size, time); });
}

void SwingForever(const Ref<SceneObject>& target, float angle, float time) {
  SceneObject* o = target.get();
  if (!o) return;
  // Works like PulseForever: the even number of legs brings the object back to its starting angle
  // before the next round.
  engine::tween::LocalRotate(*o, {0, 0, angle}, time)
      .SetEase(Ease::Linear)
      .SetDelay(3)
      .SetLoops(6, engine::LoopType::Yoyo)
      .OnComplete([target, angle, time] { SwingForever(target, angle, time); });
}
}  // namespace

void AnimMgr::EnlargeAndShrink(engine::Transform& tr, float size, float time, Callback callback) {
  Run(tr, 1, {{size, time / 2, Ease::OutExpo}, {1, time / 2, Ease::Linear}}, std::move(callback));
}

void AnimMgr::EnlargeAndCancleByOver(engine::Transform& tr, float enlargeSize, float time, float overTime,
                                     Callback callback) {
  Run(tr, 0,
      {{enlargeSize, time / 2, Ease::OutExpo},
       {enlargeSize, overTime, engine::kDefaultEase},
       {0, time / 2, Ease::InExpo}},
      std::move(callback));
}

void AnimMgr::Enlarge(engine::Transform& tr, float enlargeSize, float time, Callback callback) {
  Run(tr, 0, {{enlargeSize, time, Ease::OutExpo}}, std::move(callback));
}

void AnimMgr::ScaleTimeLoops(engine::Transform& tr, float enlargeSize, float time, Callback /*callback*/) {
  // An earlier tween left running would go on writing the scale after the reset below. The
  // callback is ignored, as the recipe has no end.
  engine::tween::Kill(tr.object());
  tr.SetLocalScale(1);
  PulseForever(Ref<SceneObject>(&tr.object()), enlargeSize, time);
}

void AnimMgr::ScaleLoops(engine::Transform& tr, float enlargeSize, float time, Callback /*callback*/) {
  engine::tween::Kill(tr.object());
  tr.SetLocalScale(1);
  engine::tween::Scale(tr.object(), enlargeSize, time)
      .SetEase(Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void AnimMgr::RotateLoops(engine::Transform& tr, float enlargeSize, float time, Callback /*callback*/) {
  engine::tween::Kill(tr.object());
  tr.SetLocalEulerAngles({0, 0, 0});
  SwingForever(Ref<SceneObject>(&tr.object()), enlargeSize, time);
}

void AnimMgr::ShowAndHideByOver(engine::Transform& tr, float time, float overTime, Callback callback) {
  tr.object().SetActive(true);
  const Ref<SceneObject> target(&tr.object());
  // Calls Chain directly rather than Run, so the scale is not reset first: an object at another
  // scale eases to 1 during the first step. The object is switched off before the callback runs.
  Chain(target,
        std::make_shared<const std::vector<Step>>(std::vector<Step>{
            {1, time / 2, Ease::OutExpo}, {1, overTime, engine::kDefaultEase}, {1, time / 2, Ease::InExpo}}),
        0, [target, callback] {
          if (SceneObject* o = target.get()) o->SetActive(false);
          if (callback) callback();
        });
}

}  // namespace sinkhole
