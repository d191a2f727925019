/*
 * Maps a pointer position on a track to a value, and a value to the anchors of the fill and handle
 * rectangles, for sliders with a range and scroll bars from 0 to 1. A press or drag becomes a
 * fraction along the track's axis, is mirrored for reversed directions and goes to Set, which
 * limits it, redraws and then tells listeners if the value changed. Pointer input moves the value
 * only while the widget is interactable.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

int Axis(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
RectTransform* ParentRect(const RectTransform* r) {
  if (!r || !r->object().parent()) return nullptr;
  return r->object().parent()->GetComponent<RectTransform>();
}
// NaN needs its own test: its comparisons are all false, so std::clamp would hand it back
// unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Where along `track`'s axis the screen point falls, as a fraction.
bool FractionAlong(const RectTransform& track, const Vec2& screen, int axis, float& out) {
  Vec2 local;
  if (!track.ScreenPointToLocal(screen, local)) return false;
  const Rect r = track.rect();
  const float size = axis == 0 ? r.width : r.height;
  // A track without extent would mean dividing by zero, so the caller gets false and leaves the
  // value alone.
  if (size <= 0) return false;
  // With r.x = -100, a width of 200 and local.x = 50 this gives 150 / 200 = 0.75. A pointer beyond
  // the track gives a result outside 0..1, which callers have to limit.
  out = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
  return true;
}

}  // namespace

float Slider::Clamp(float v) const {
  // Accepts limits in either order; std::clamp requires the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Works for a range that runs downwards too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Clamp01(n)); }

void Slider::Set(float v, bool notify) {
  const float next = Clamp(v);
  const bool changed = next != value_;
  value_ = next;
  // Redraws even when the value is the same, which picks up changed limits or a changed direction.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::OnCreate() {
  Selectable::OnCreate();
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = Axis(direction);
  const bool rev = Reversed(direction);
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    Image* img = fill->object().GetComponent<Image>();
    if (img && img->type == ImageType::Filled) {
      // The image shows the value itself, so the anchors stay at the full 0..1 on both axes.
      img->SetFillAmount(n);
    } else if (rev) {
      // A reversed fill grows from the far end: at 0.3 it spans 0.7 to 1.
      lo[axis] = 1 - n;
    } else {
      hi[axis] = n;
    }
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    lo[axis] = hi[axis] = rev ? 1 - n : n;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // Measures against the rectangle the handle sits in, then the fill's parent, then the slider's
  // own rectangle, so a slider without a handle can still be dragged.
  RectTransform* track = ParentRect(handleRect.get());
  if (!track) track = ParentRect(fillRect.get());
  if (!track) track = object().GetComponent<RectTransform>();
  float f = 0;
  if (!track || !FractionAlong(*track, e.position, Axis(direction), f)) return;
  f = Clamp01(f);
  SetNormalizedValue(Reversed(direction) ? 1 - f : f);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

// A slider follows the finger at once, without the drag threshold.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::Set(float v, bool notify) {
  float next = Clamp01(v);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // Snaps to evenly spaced stops with both ends included: with 5 steps, 0.6 becomes round(2.4) /
    // 4 = 0.5.
    next = std::round(next * steps) / steps;
  }
  const bool changed = next != value_;
  value_ = next;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::OnCreate() {
  Selectable::OnCreate();
  UpdateVisuals();
}

RectTransform* Scrollbar::container() const { return ParentRect(handleRect.get()); }

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  const int axis = Axis(direction);
  // The handle's start can travel only over the part of the track it doesn't cover: value 0.5 and
  // size 0.2 give 0.5 * 0.8 = 0.4, so the handle spans 0.4 to 0.6.
  const float start = (Reversed(direction) ? 1 - value_ : value_) * (1 - size_);
  Vec2 lo(0, 0), hi(1, 1);
  lo[axis] = start;
  hi[axis] = start + size_;
  handle->SetAnchors(lo, hi);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  RectTransform* track = container();
  // A handle that fills the track has nowhere to go, and 1 - size_ would be a zero divisor below.
  if (!track || size_ >= 1) return;
  const int axis = Axis(direction);
  float f = 0;
  if (!FractionAlong(*track, e.position, axis, f)) return;
  const Rect r = track->rect();
  const float trackSize = axis == 0 ? r.width : r.height;
  // f is where the pointer is; the handle's start is half a handle and the
  // grab offset before it.
  const float start = f - grabOffset_[axis] / trackSize - size_ * 0.5f;
  // Undoes the mapping in UpdateVisuals: a pointer at 0.5 with size 0.2 and no grab offset gives
  // start 0.4 and value 0.4 / 0.8 = 0.5. Near the ends the result leaves 0..1 and Set clamps it.
  const float v = start / (1 - size_);
  SetValue(Reversed(direction) ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  grabOffset_ = Vec2(0, 0);
  RectTransform* track = container();
  RectTransform* handle = handleRect.get();
  // Pressing the handle only records how far from its middle it was grabbed, so it doesn't jump
  // under the pointer. Both points are taken in the track's space because UpdateDrag divides the
  // offset by the track's size.
  if (track && handle && handle->ContainsScreenPoint(e.position)) {
    Vec2 pointer, middle;
    if (track->ScreenPointToLocal(e.position, pointer) &&
        track->ScreenPointToLocal(handle->ScreenCenter(), middle)) {
      grabOffset_ = pointer - middle;
    }
    return;
  }
  UpdateDrag(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
