/*
 * Keeps a UI rectangle's layout fields and its object's Transform in agreement, and converts
 * corners and points between local, canvas, world and screen space. Sizes come down from the
 * parent rectangle through RectWithin, while positions go both ways: SyncWithin either takes over
 * a move made on the Transform or rewrites the Transform from the anchored position.
 * appliedLocal_, the last position written or taken over, tells the two cases apart. The setters
 * go through ChangeLayout, which settles the old state before changing it. The space conversions
 * sync the rectangles they depend on before reading Transforms.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

RectTransform* RectOf(SceneObject* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }

// Where a line p0 + t·dir meets the plane z = 0.
bool OnPlane(const Vec3& p0, const Vec3& dir, Vec2& out) {
  // Parallel to the plane there is no single crossing: a line lying in the plane yields its own
  // start point, any other fails.
  if (std::abs(dir.z) < 1e-9f) {
    if (std::abs(p0.z) > 1e-4f) return false;
    out = Vec2(p0);
    return true;
  }
  // t may be negative, because a rectangle can lie on either side of the start point. From (0, 0,
  // 10) along (0.5, 0, -1), t is 10 and the hit is (5, 0).
  const float t = -p0.z / dir.z;
  out = Vec2(p0 + dir * t);
  return true;
}

}  // namespace

void RectTransform::OnCreate() { EnsureInitialised(); }

Mat4 RectTransform::LocalPlacement(const Transform& t) {
  return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(Mat4(1.0f), t.localScale());
}

bool RectTransform::driven() const {
  const Canvas* c = object().GetComponent<Canvas>();
  return c && c->screenSpace() && c->isRootCanvas();
}

Rect RectTransform::parentRect() const {
  const RectTransform* p = RectOf(object().parent());
  return p ? p->rect() : Rect{};
}

// Recurses up through the parents until one has no rectangle. It reads no Transform position, so
// the result holds even before a Sync.
Rect RectTransform::rect() const { return RectWithin(parentRect()); }

Rect RectTransform::RectWithin(const Rect& p) const {
  // With equal anchors the parent term vanishes and sizeDelta_ is the size itself. Stretched over
  // an 800x600 parent (anchors 0 to 1), a delta of (-20, -20) gives 780x580, and a centred pivot
  // puts the corner at (-390, -290).
  const Vec2 size = driven() ? object().GetComponent<Canvas>()->size()
                             : Vec2(p.width, p.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& p) const {
  // The pivot picks the point between the anchors: for x anchors 0 and 0.5 with pivot 0.5 it is
  // 0.25, so a parent with x = -400 and width 800 gives -200.
  const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return Vec2(p.x, p.y) + Vec2(p.width, p.height) * anchor;
}

// Derives the anchored position from where the Transform already stands, once. Without this, an
// object at local (0, 0, 0) would match the initial appliedLocal_ and be pushed to its anchor
// reference point.
void RectTransform::EnsureInitialised() const {
  if (initialised_) return;
  initialised_ = true;
  const Vec3 local = object().transform().localPosition();
  anchoredPosition_ = Vec2(local) - AnchorReference(parentRect());
  appliedLocal_ = local;
}

void RectTransform::Apply() const {
  if (!driven()) ApplyWithin(parentRect());
}

// Overwrites local x and y without looking for an outside move, so callers must have settled that
// first. The depth is kept.
void RectTransform::ApplyWithin(const Rect& parent) const {
  Transform& t = object().transform();
  const Vec2 xy = AnchorReference(parent) + anchoredPosition_;
  const Vec3 local(xy, t.localPosition().z);
  if (local != t.localPosition()) t.SetLocalPosition(local);
  appliedLocal_ = local;
}

void RectTransform::Sync() const {
  if (!driven()) SyncWithin(parentRect());
}

void RectTransform::SyncWithin(const Rect& parent) const {
  if (driven()) return;
  EnsureInitialised();
  const Vec3 local = object().transform().localPosition();
  if (local != appliedLocal_) {
    // Someone moved the Transform itself: the anchored position follows.
    anchoredPosition_ = Vec2(local) - AnchorReference(parent);
    appliedLocal_ = local;
    return;
  }
  // The Transform is as we left it, but the parent may have changed. Anchored at -50 from the
  // right edge of a centred parent, x goes from 350 to 450 when the width grows from 800 to 1000.
  ApplyWithin(parent);
}

void RectTransform::SyncTree(SceneObject& root) {
  if (const RectTransform* r = RectOf(&root)) r->Sync();
  for (SceneObject* c : root.children()) SyncTree(*c);
}

void RectTransform::SyncChildren() const {
  for (SceneObject* c : object().children()) SyncTree(*c);
}

void RectTransform::ApplyChildren() const {
  for (SceneObject* c : object().children()) {
    if (const RectTransform* r = RectOf(c)) {
      r->EnsureInitialised();
      r->Apply();
    }
    // Grandchildren follow a child that stretched with us. Below an object
    // without a rectangle nothing depends on ours.
    if (const RectTransform* r = RectOf(c)) r->ApplyChildren();
  }
}

// The order matters: syncing first saves outside moves of this object and those below it, measured
// against the old rectangle. Apply and ApplyChildren would otherwise overwrite them.
template <class Change>
void RectTransform::ChangeLayout(Change&& change) {
  EnsureInitialised();
  Sync();
  SyncChildren();
  change();
  Apply();
  ApplyChildren();
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

Vec3 RectTransform::anchoredPosition3D() const {
  Sync();
  return Vec3(anchoredPosition_, object().transform().localPosition().z);
}

void RectTransform::SetAnchorMin(const Vec2& v) {
  ChangeLayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(const Vec2& v) {
  ChangeLayout([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
  ChangeLayout([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(const Vec2& v) {
  ChangeLayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(const Vec2& v) {
  ChangeLayout([&] { sizeDelta_ = v; });
}
void RectTransform::SetAnchoredPosition(const Vec2& v) {
  ChangeLayout([&] { anchoredPosition_ = v; });
}
void RectTransform::SetAnchoredPosition3D(const Vec3& v) {
  ChangeLayout([&] {
    anchoredPosition_ = Vec2(v);
    Transform& t = object().transform();
    // Only the depth is written here; Apply fills in x and y afterwards and keeps this z.
    t.SetLocalPosition(Vec3(Vec2(t.localPosition()), v.z));
    appliedLocal_ = t.localPosition();
  });
}
void RectTransform::SetSize(const Vec2& size) {
  ChangeLayout([&] {
    const Rect p = parentRect();
    // RectWithin solved for the delta: 200 wide in an 800 wide parent with anchors 0 to 1 stores
    // -600. The size is not pinned, so at a parent width of 1000 it becomes 400.
    sizeDelta_ = size - Vec2(p.width, p.height) * (anchorMax_ - anchorMin_);
  });
}
void RectTransform::SetLayout(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                              const Vec2& anchoredPosition, const Vec2& sizeDelta) {
  ChangeLayout([&] {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
  });
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (SceneObject* o = &object(); o; o = o->parent()) {
    // No stop at the first hit: the topmost canvas wins over nested ones.
    if (Canvas* c = o->GetComponent<Canvas>()) found = c;
  }
  return found;
}

Mat4 RectTransform::LocalToCanvasMatrix() const {
  const Canvas* canvas = rootCanvas();
  const SceneObject* top = canvas ? &canvas->object() : nullptr;
  // Parents first, so each local position is in step before it is used.
  std::vector<const SceneObject*> chain;
  // The canvas's own object is left out, so on the canvas itself the result is the identity. With
  // no canvas the chain runs up to the scene root.
  for (const SceneObject* o = &object(); o && o != top; o = o->parent()) chain.push_back(o);
  Mat4 m(1.0f);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const RectTransform* r = (*it)->GetComponent<RectTransform>()) r->Sync();
    m = m * LocalPlacement((*it)->transform());
  }
  return m;
}

RectTransform::Corners3 RectTransform::GetWorldCorners() const {
  SyncChain();
  return CornersThrough(object().transform().localToWorld());
}

void RectTransform::SyncChain() const {
  // Every rectangle above must be in step before the world matrix is read.
  std::vector<const RectTransform*> chain;
  for (SceneObject* o = &object(); o; o = o->parent()) {
    if (const RectTransform* r = o->GetComponent<RectTransform>()) chain.push_back(r);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

RectTransform::Corners3 RectTransform::CornersThrough(const Mat4& m) const {
  const Rect r = rect();
  const Vec2 local[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  Corners3 out;
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0, 1));
  return out;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Corners3 c = GetWorldCorners();
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}

RectTransform::Corners2 RectTransform::GetCanvasCorners() const {
  Corners2 out{};
  const Canvas* canvas = rootCanvas();
  if (!canvas) return out;
  const RectTransform* top = canvas->object().GetComponent<RectTransform>();
  const Rect base = top ? top->rect() : Rect{};
  const Mat4 m = LocalToCanvasMatrix();
  const Rect r = rect();
  const Vec2 local[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  // Moves the origin from the canvas's pivot to its bottom left: for a centred 1920x1080 canvas,
  // base is (-960, -540) and local (0, 0) becomes (960, 540).
  for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0, 1)) - Vec2(base.x, base.y);
  return out;
}

RectTransform::Corners2 RectTransform::GetScreenCorners() const {
  Corners2 out{};
  const Canvas* canvas = rootCanvas();
  if (!canvas) return out;
  if (canvas->screenSpace()) {
    const Corners2 c = GetCanvasCorners();
    for (int i = 0; i < 4; ++i) out[i] = canvas->CanvasToScreen(c[i]);
    return out;
  }
  const Corners3 w = GetWorldCorners();
  for (int i = 0; i < 4; ++i) out[i] = canvas->WorldToScreen(w[i]);
  return out;
}

// The mean of the projected corners, which under a perspective camera can differ from the
// projected middle of a tilted rectangle.
Vec2 RectTransform::ScreenCenter() const {
  const Corners2 c = GetScreenCorners();
  return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

bool RectTransform::ScreenPointToLocal(const Vec2& screen, Vec2& local) const {
  const Canvas* canvas = rootCanvas();
  if (!canvas) return false;
  if (canvas->screenSpace()) {
    const RectTransform* top = canvas->object().GetComponent<RectTransform>();
    const Rect base = top ? top->rect() : Rect{};
    // Adding base undoes the shift made in GetCanvasCorners, giving the canvas's local space that
    // the matrix maps into.
    const Vec2 c = canvas->ScreenToCanvas(screen) + Vec2(base.x, base.y);
    const Mat4 inv = glm::inverse(LocalToCanvasMatrix());
    // Looks straight along the canvas's z axis, matching corners that drop their depth. The w of 0
    // keeps translation out of the direction.
    return OnPlane(Vec3(inv * Vec4(c, 0, 1)), Vec3(inv * Vec4(0, 0, 1, 0)), local);
  }
  const Camera* cam = canvas->eventCamera();
  if (!cam) return false;
  GetWorldCorners();  // brings the chain in step
  const Ray ray = cam->ScreenPointToRay(screen);
  const Mat4 inv = object().transform().worldToLocal();
  return OnPlane(Vec3(inv * Vec4(ray.origin, 1)), Vec3(inv * Vec4(ray.direction, 0)), local);
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
  Vec2 local;
  // local is set only on success, so the order of the two tests matters. Testing in local space
  // makes rotated and scaled rectangles work too.
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

}  // namespace engine
