#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;
class Scrollbar;

enum class MovementType { Unrestricted, Clamped };

// A scroll view: dragging moves `content` inside `viewport` (the scroll
// view's own rectangle when none is given) along the allowed axes; Clamped
// keeps the content covering the viewport. After a release the content
// glides on (inertia) and slows down by decelerationRate per second.
// Scroll bars, when given, follow the position and move it.
class ScrollRect final : public Component,
                         public InitializePotentialDragHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  UiEvent<Vec2> onValueChanged;  // the normalized position after a move

  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vec2(0, 0); }
  bool dragging() const { return dragging_; }

  // 0 shows the content's left (bottom) end, 1 its right (top) end.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(const Vec2& n);

  void OnCreate() override;
  void LateUpdate() override;
  void OnDisable() override;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  RectTransform* view() const;
  // The content's and the viewport's bounds in the viewport's space.
  bool Bounds(Rect& contentBounds, Rect& viewBounds) const;
  // How far the content must move (viewport space) to respect the limits
  // after moving by `delta`.
  Vec2 ClampOffset(const Vec2& delta) const;
  // Moves the content by `delta` in the viewport's space.
  void MoveContent(const Vec2& delta);
  void SetFromScrollbar(int axis, float value);
  void UpdateScrollbars();

  bool dragging_ = false;
  Vec2 velocity_{0, 0};
  Vec2 pointerStart_{0, 0};  // viewport space
  Vec2 lastPointer_{0, 0};   // viewport space
  Vec2 prevContent_{0, 0};   // content position last frame (viewport space)
  bool scrollbarUpdate_ = false;
};

}  // namespace engine
