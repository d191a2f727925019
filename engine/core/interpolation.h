#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Transform;

// Where moving things are drawn when the window draws less often than the
// game's rules tick: at the moment drawn, a share `alpha` of the way from
// their place at the previous tick to their place at the last one.
//
// Only what moved is tracked. A transform's local values are kept as they
// were at the previous tick the first time they change in a tick; the
// picture composes those, eased towards the present, down the tree below
// each moved object. What was created, re-parented, switched on or
// teleported in a tick has no previous place worth showing and is drawn
// where it is (it snaps), as is everything in the tick a scene loads.
//
// Ticks end at the world's render point: what the end of one frame changes
// (destruction, a scene load) belongs to the next tick.
class Interpolation {
 public:
  // Off unless a runner draws between ticks, so that headless runs only
  // pay a test in each setter.
  void SetTracking(bool on);
  bool tracking() const { return tracking_; }
  // Where between the last two ticks the next picture is taken (1: the last
  // tick itself, as every picture is when each tick is drawn).
  void SetAlpha(float alpha);
  float alpha() const { return alpha_; }

  // From the transform and the scene tree.
  void NoteMove(Transform& t);  // before t's local values change
  void NoteSnap(Transform& t);  // drawn where it is in this tick
  void Forget(Transform& t);    // t is being freed
  void SnapAll() { snapAll_ = tracking_; }

  // From the world's frame: before a tick's picture is drawn, and at the end
  // of every tick.
  void PrepareDraw();
  void EndTick();

  // The matrix `t` is drawn with when it lies between two ticks; nothing
  // when it is drawn where it is.
  const Mat4* DrawnMatrix(const Transform& t) const;
  uint32_t drawStamp() const { return drawStamp_; }

 private:
  struct Moved {
    Transform* transform;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  void Unlist(Transform& t);
  bool UnderMoved(const Transform& t) const;
  void DrawSubtree(Transform& top);
  Mat4 EasedLocal(const Transform& t) const;

  std::vector<Moved> moved_;  // this tick's, with their places at the previous one
  std::vector<Mat4> drawn_;   // by a transform's drawnSlot_, for drawStamp_
  uint32_t tick_ = 1;         // 0 is never a tick, so fresh transforms match none
  uint32_t drawStamp_ = 0;
  float alpha_ = 1;
  bool tracking_ = false;
  bool snapAll_ = false;
  bool between_ = false;  // the last prepared picture lies between two ticks
};

}  // namespace engine
