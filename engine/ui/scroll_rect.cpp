/*
 * Scrolls content inside a viewport by shifting the content's anchored position. Bounds measures
 * both rectangles in the viewport's space, and clamping, normalized positions and scrollbars all
 * build on it. Drag events move the content directly while LateUpdate measures its speed; once the
 * drag ends, LateUpdate lets it coast. After a move the scrollbars are updated and onValueChanged
 * fires, and scrollbarUpdate_ keeps the bars' own updates from coming back as scroll requests.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {
namespace {

// Placement of `from`'s local space in `to`'s local space.
Mat4 Relative(const RectTransform& from, const RectTransform& to) {
  if (from.rootCanvas() && from.rootCanvas() == to.rootCanvas()) {
    return glm::inverse(to.LocalToCanvasMatrix()) * from.LocalToCanvasMatrix();
  }
  // Both calls are made for their side effect: they sync the Transforms up the chain, so the world
  // matrices read next are current.
  from.GetWorldCorners();
  to.GetWorldCorners();
  return to.object().transform().worldToLocal() * from.object().transform().localToWorld();
}

Rect BoundsOf(const Rect& r, const Mat4& m) {
  const Vec2 pts[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec2& p : pts) {
    const Vec2 q(m * Vec4(p, 0, 1));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Axis 0 is x, axis 1 is y.
float Lo(const Rect& r, int a) { return a == 0 ? r.x : r.y; }
float Size(const Rect& r, int a) { return a == 0 ? r.width : r.height; }

}  // namespace

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return object().GetComponent<RectTransform>();
}

void ScrollRect::OnCreate() {
  if (!object().GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
  const Ref<ScrollRect> self(this);
  if (Scrollbar* h = horizontalScrollbar.get()) {
    // The listener goes through a Ref and does nothing once that gives null, as the bar may
    // outlive this object.
    h->onValueChanged.AddListener([self](float v) {
      if (ScrollRect* s = self.get()) s->SetFromScrollbar(0, v);
    });
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    v->onValueChanged.AddListener([self](float value) {
      if (ScrollRect* s = self.get()) s->SetFromScrollbar(1, value);
    });
  }
  UpdateScrollbars();
}

bool ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
  const RectTransform* c = content.get();
  const RectTransform* v = view();
  if (!c || !v) return false;
  viewBounds = v->rect();
  contentBounds = BoundsOf(c->rect(), Relative(*c, *v));
  // Content smaller than the viewport acts as if it were as large, grown
  // around its pivot, so it rests where its pivot says.
  for (int a = 0; a < 2; ++a) {
    // A view 300 high and content 100 high, at y = 200 with pivot 1, give an excess of 200: the
    // bounds become y = 0, height 300, which leaves nothing to scroll.
    const float excess = Size(viewBounds, a) - Size(contentBounds, a);
    if (excess <= 0) continue;
    const float pivot = c->pivot()[a];
    if (a == 0) {
      contentBounds.x -= excess * pivot;
      contentBounds.width += excess;
    } else {
      contentBounds.y -= excess * pivot;
      contentBounds.height += excess;
    }
  }
  return true;
}

Vec2 ScrollRect::ClampOffset(const Vec2& delta) const {
  Vec2 offset(0, 0);
  if (movementType == MovementType::Unrestricted) return offset;
  Rect cb, vb;
  if (!Bounds(cb, vb)) return offset;
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    const float lo = Lo(cb, a) + delta[a], hi = lo + Size(cb, a);
    const float minOffset = Lo(vb, a) - lo;                // > 0: a gap at the low end
    const float maxOffset = Lo(vb, a) + Size(vb, a) - hi;  // < 0: a gap at the high end
    // A negative minOffset means the low edge would end up inside the view: with the view starting
    // at 0 and the content at 20, the correction is -20. At the high end the sign is the opposite.
    // The caller adds the result to its delta.
    if (minOffset < -0.001f) {
      offset[a] = minOffset;
    } else if (maxOffset > 0.001f) {
      offset[a] = maxOffset;
    }
  }
  return offset;
}

void ScrollRect::MoveContent(const Vec2& delta) {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v || delta == Vec2(0, 0)) return;
  Vec2 d = delta;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  // The anchored position lives in the content's parent's space.
  const SceneObject* parent = c->object().parent();
  const RectTransform* pr = parent ? parent->GetComponent<RectTransform>() : nullptr;
  Vec2 inParent = d;
  // A w of 0 turns and scales the delta without adding a translation. When the parent is the view
  // itself, the spaces already match.
  if (pr && pr != v) inParent = Vec2(Relative(*v, *pr) * Vec4(d, 0, 0));
  c->SetAnchoredPosition(c->anchoredPosition() + inParent);
}

Vec2 ScrollRect::normalizedPosition() const {
  Rect cb, vb;
  Vec2 out(0, 0);
  if (!Bounds(cb, vb)) return out;
  for (int a = 0; a < 2; ++a) {
    const float room = Size(cb, a) - Size(vb, a);
    if (room <= 0.001f) {
      out[a] = Lo(vb, a) > Lo(cb, a) ? 1.0f : 0.0f;
      continue;
    }
    // 0 means the low edges meet, 1 the high edges: content 1000 long in a view of 300 has 700 of
    // room, so a low edge 350 below the view's gives 0.5.
    out[a] = (Lo(vb, a) - Lo(cb, a)) / room;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(const Vec2& n) {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return;
  Vec2 delta(0, 0);
  for (int a = 0; a < 2; ++a) {
    const float room = Size(cb, a) - Size(vb, a);
    const float wantLo = Lo(vb, a) - std::clamp(n[a], 0.0f, 1.0f) * std::max(room, 0.0f);
    delta[a] = wantLo - Lo(cb, a);
  }
  MoveContent(delta);
  velocity_ = Vec2(0, 0);
  UpdateScrollbars();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetFromScrollbar(int axis, float value) {
  if (scrollbarUpdate_) return;
  // Read first so that the other axis keeps its current position.
  Vec2 n = normalizedPosition();
  n[axis] = value;
  SetNormalizedPosition(n);
}

void ScrollRect::UpdateScrollbars() {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return;
  const Vec2 n = normalizedPosition();
  scrollbarUpdate_ = true;
  Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
  for (int a = 0; a < 2; ++a) {
    if (!bars[a]) continue;
    const float cs = Size(cb, a);
    bars[a]->SetSize(cs > 0 ? Size(vb, a) / cs : 1);
    bars[a]->SetValueWithoutNotify(n[a]);
  }
  scrollbarUpdate_ = false;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vec2(0, 0); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = view();
  if (!v || !content) return;
  Vec2 local;
  // If the pointer can't be projected, the drag doesn't start and OnDrag ignores the moves that
  // follow.
  if (!v->ScreenPointToLocal(e.position, local)) return;
  pointerStart_ = lastPointer_ = local;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = view();
  if (!dragging_ || !v) return;
  Vec2 local;
  if (!v->ScreenPointToLocal(e.position, local)) return;
  Vec2 delta = local - lastPointer_;
  // Stores the raw pointer, before clamping, so after a pull past the end the content follows at
  // once when the finger turns back.
  lastPointer_ = local;
  delta += ClampOffset(delta);
  MoveContent(delta);
  UpdateScrollbars();
  onValueChanged.Invoke(normalizedPosition());
}

// velocity_ is left as it is, for LateUpdate to coast on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vec2(0, 0);
}

void ScrollRect::LateUpdate() {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return;
  const float dt = object().world().time().unscaledDeltaTime;
  if (dt <= 0) return;
  const Vec2 position(cb.x, cb.y);
  if (dragging_) {
    // Speed comes from the content's movement, not the pointer's, and is smoothed: at dt = 0.02
    // the new sample has a weight of a fifth.
    if (inertia) velocity_ = glm::mix(velocity_, (position - prevContent_) / dt, std::min(1.0f, dt * 10));
  } else if (velocity_ != Vec2(0, 0)) {
    Vec2 step(0, 0);
    for (int a = 0; a < 2; ++a) {
      // The rate is the share of speed kept per second, whatever the frame rate: at 0.25, half is
      // left after 0.5 s.
      velocity_[a] *= std::pow(decelerationRate, dt);
      if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
      step[a] = velocity_[a] * dt;
    }
    const Vec2 offset = ClampOffset(step);
    for (int a = 0; a < 2; ++a) {
      if (offset[a] != 0) velocity_[a] = 0;  // ran into the end
    }
    MoveContent(step + offset);
    UpdateScrollbars();
    onValueChanged.Invoke(normalizedPosition());
  }
  Rect after;
  // Measured after any coasting step, so the next frame sees only the movement made since.
  if (Bounds(after, vb)) prevContent_ = Vec2(after.x, after.y);
}

}  // namespace engine
