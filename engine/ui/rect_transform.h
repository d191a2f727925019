#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Canvas;
class Transform;

// The rectangle of a UI object, laid out against its parent's rectangle.
//
// Anchors (fractions of the parent rectangle) pick a reference point or, when
// min and max differ, a stretch; the pivot (fractions of this rectangle) is
// the point that sits at the anchored position. The object's Transform stays
// the truth for drawing: its local (x, y) is kept at the anchor reference
// point plus the anchored position, and its local z is the depth. Code that
// moves the Transform directly (tweens, SetParent) moves the anchored
// position with it, as in a mainstream engine's rect transform.
//
// Coordinates: local rectangle space is the object's local space (y up,
// origin at the pivot). Canvas space is the root canvas's rectangle, in
// canvas units, with the origin at its bottom left. Screen space is pixels
// with the origin at the bottom left.
class RectTransform final : public Component {
 public:
  // Corners in the order bottom left, top left, top right, bottom right.
  using Corners3 = std::array<Vec3, 4>;
  using Corners2 = std::array<Vec2, 4>;

  const Vec2& anchorMin() const { return anchorMin_; }
  const Vec2& anchorMax() const { return anchorMax_; }
  const Vec2& pivot() const { return pivot_; }
  const Vec2& sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  // (anchored x, anchored y, local z).
  Vec3 anchoredPosition3D() const;

  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetAnchors(const Vec2& min, const Vec2& max);
  // Keeps the anchored position, so the rectangle moves around the new pivot.
  void SetPivot(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  void SetAnchoredPosition3D(const Vec3& v);
  // Makes the rectangle exactly `size` wide and high with the current
  // anchors (adjusts the size delta).
  void SetSize(const Vec2& size);
  // Every layout field at once (template loading): one update of the
  // Transform and of the children.
  void SetLayout(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                 const Vec2& anchoredPosition, const Vec2& sizeDelta);

  // The rectangle in local space: x, y are its bottom-left corner relative
  // to the pivot.
  Rect rect() const;
  // The parent's rectangle in the parent's local space (zero when the parent
  // is not a UI object).
  Rect parentRect() const;
  // rect() and Sync() against a parent rectangle already known: a walk down
  // the tree lays out each object once instead of once per level above it.
  Rect RectWithin(const Rect& parent) const;
  void SyncWithin(const Rect& parent) const;

  // Corners of rect() in world space.
  Corners3 GetWorldCorners() const;
  void GetWorldCorners(Vec3 out[4]) const;
  // Corners in the root canvas's space (canvas units, origin bottom left),
  // through the local placements below the canvas, so the canvas's own world
  // placement never costs precision. Depth is dropped.
  Corners2 GetCanvasCorners() const;
  // Corners in screen pixels (origin bottom left). For a world-space canvas
  // the canvas's camera (else the main camera) projects them. Zero corners
  // when the object is under no canvas.
  Corners2 GetScreenCorners() const;
  Vec2 ScreenCenter() const;

  // The point of rect()'s plane under a screen pixel, in local space. False
  // when there is no canvas or camera, or the plane is edge-on.
  bool ScreenPointToLocal(const Vec2& screen, Vec2& local) const;
  bool ContainsScreenPoint(const Vec2& screen) const;

  // The root canvas above (or on) this object, or nullptr.
  Canvas* rootCanvas() const;
  // True when a root screen-space canvas on this object sets the rectangle
  // (the screen in canvas units) and the placement.
  bool driven() const;
  // Placement from this object's local space into the root canvas's local
  // space (the canvas's own transform excluded).
  Mat4 LocalToCanvasMatrix() const;
  // One step of it: a Transform's local placement in its parent.
  static Mat4 LocalPlacement(const Transform& t);

  // Puts the Transform back in step after changes that did not go through
  // these setters (a parent that grew a rectangle, a resized screen). The
  // getters and the canvas (once per frame) call it; it is cheap when
  // nothing changed.
  void Sync() const;
  // Sync of this object and everything below it, parents first.
  static void SyncTree(SceneObject& root);

  void OnCreate() override;

 private:
  Vec2 AnchorReference(const Rect& parent) const;
  // Writes the Transform's local (x, y) from the anchored position.
  void Apply() const;
  void ApplyWithin(const Rect& parent) const;
  // Runs a change of the layout fields: the children first settle against
  // the old rectangle, then everything below follows the new one.
  template <class Change>
  void ChangeLayout(Change&& change);
  void SyncChildren() const;
  void ApplyChildren() const;
  // Brings every rectangle from the root down to this one in step.
  void SyncChain() const;
  Corners3 CornersThrough(const Mat4& toWorld) const;
  void EnsureInitialised() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_{0, 0};
  // What Apply last wrote, to tell our own writes from outside moves.
  mutable Vec3 appliedLocal_{0, 0, 0};
  mutable bool initialised_ = false;
};

}  // namespace engine
