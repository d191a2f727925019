/*
 * Works out in-between matrices for transforms that moved during the current tick. NoteMove
 * records the old local values, PrepareDraw blends them towards the present ones by alpha and
 * fills a matrix list for each affected subtree, and DrawnMatrix looks a transform up there.
 * EndTick drops the records, so pictures must be prepared before it. Slots and stamps stored in
 * the transforms themselves replace any searching.
 */
#include "engine/core/interpolation.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"

namespace engine {
namespace {
Mat4 Compose(const Vec3& p, const Quat& r, const Vec3& s) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), s);
}
}  // namespace

void Interpolation::SetTracking(bool on) {
  if (on == tracking_) return;
  // Slots index moved_, so they are reset before the list they point into is emptied.
  for (Moved& m : moved_) m.transform->movedSlot_ = -1;
  moved_.clear();
  tracking_ = on;
  between_ = false;
  alpha_ = 1;
}

void Interpolation::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void Interpolation::NoteMove(Transform& t) {
  if (!tracking_) return;
  t.drawnStamp_ = 0;  // moved while its picture is drawn (a layout settling): shown as it is
  // One record per tick keeps the earliest values. NoteSnap sets the same tick without a record,
  // so moves after a snap are not eased either.
  if (t.movedTick_ == tick_) return;
  t.movedTick_ = tick_;
  t.movedSlot_ = static_cast<int32_t>(moved_.size());
  moved_.push_back({&t, t.localPosition_, t.localRotation_, t.localScale_});
}

void Interpolation::NoteSnap(Transform& t) {
  if (!tracking_) return;
  Unlist(t);
  t.movedTick_ = tick_;
}

void Interpolation::Forget(Transform& t) { Unlist(t); }

void Interpolation::Unlist(Transform& t) {
  if (t.movedSlot_ < 0) return;
  const auto slot = static_cast<size_t>(t.movedSlot_);
  // The last record fills the gap and its transform learns the new slot. When t is itself the
  // last, this changes nothing, and the reset to -1 below still has to come after it.
  moved_[slot] = moved_.back();
  moved_[slot].transform->movedSlot_ = t.movedSlot_;
  moved_.pop_back();
  t.movedSlot_ = -1;
}

void Interpolation::EndTick() {
  for (Moved& m : moved_) m.transform->movedSlot_ = -1;
  moved_.clear();
  snapAll_ = false;
  between_ = false;  // a picture taken later shows the world as it is
  ++tick_;
  // After wrapping, 0 is skipped because it marks a transform that has not moved in any tick.
  if (tick_ == 0) tick_ = 1;
}

void Interpolation::PrepareDraw() {
  ++drawStamp_;
  if (drawStamp_ == 0) drawStamp_ = 1;
  drawn_.clear();
  between_ = tracking_ && alpha_ < 1 && !snapAll_;
  if (!between_) return;
  // Each moved object eases its whole subtree; one under another moved
  // object is eased as part of that one's.
  for (const Moved& m : moved_) {
    if (!UnderMoved(*m.transform)) DrawSubtree(*m.transform);
  }
}

bool Interpolation::UnderMoved(const Transform& t) const {
  for (const SceneObject* o = t.object().parent(); o; o = o->parent()) {
    if (o->transform().movedSlot_ >= 0) return true;
  }
  return false;
}

Mat4 Interpolation::EasedLocal(const Transform& t) const {
  if (t.movedSlot_ < 0) return Compose(t.localPosition_, t.localRotation_, t.localScale_);
  const Moved& m = moved_[static_cast<size_t>(t.movedSlot_)];
  // With alpha 0.25, a move from x = 2 to x = 6 is drawn at x = 3.
  return Compose(glm::mix(m.position, t.localPosition_, alpha_),
                 glm::slerp(m.rotation, t.localRotation_, alpha_), glm::mix(m.scale, t.localScale_, alpha_));
}

void Interpolation::DrawSubtree(Transform& top) {
  const Transform* parent = top.parent();
  struct Visit {
    SceneObject* object;
    Mat4 parentDrawn;
  };
  // No ancestor of top has moved, so the parent's present matrix is also the one it is drawn with.
  std::vector<Visit> stack{{&top.object(), parent ? parent->localToWorld() : Mat4(1.0f)}};
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    // What is switched off is not drawn.
    if (!v.object->activeInHierarchy()) continue;
    Transform& t = v.object->transform();
    const Mat4 drawn = v.parentDrawn * EasedLocal(t);
    t.drawnStamp_ = drawStamp_;
    t.drawnSlot_ = static_cast<int32_t>(drawn_.size());
    drawn_.push_back(drawn);
    for (const auto& child : v.object->children_) {
      if (!child->destroying()) stack.push_back({child.get(), drawn});
    }
  }
}

const Mat4* Interpolation::DrawnMatrix(const Transform& t) const {
  // A stamp from an earlier picture, or one cleared by NoteMove, means drawnSlot_ must not be
  // used.
  if (!between_ || t.drawnStamp_ != drawStamp_) return nullptr;
  return &drawn_[static_cast<size_t>(t.drawnSlot_)];
}

}  // namespace engine
