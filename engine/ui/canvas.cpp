/*
 * Places canvases in the world, converts points between screen, canvas and world space, and works
 * out the scale between pixels and canvas units. Canvases enter a shared registry when enabled and
 * leave it when disabled; Enabled filters and sorts that registry for one world. The screen size
 * and scale factor feed size(), which in turn feeds the placement of camera canvases. Only
 * screen-space root canvases place themselves, on creation, on enabling and in LateUpdate, where
 * the layout below is synced after the placement.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

Vec2 ScreenSize(const Component& c) {
  const Screen& s = c.object().world().screen();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

}  // namespace

// size() and the point conversions read the rectangle, so it is made sure of before the first
// placement.
void Canvas::OnCreate() {
  if (!object().GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
  UpdatePlacement();
}

void Canvas::OnEnable() {
  auto& r = Registry();
  // The search keeps a canvas from being listed twice, which would make Enabled return it twice.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.emplace_back(this);
  UpdatePlacement();
}

void Canvas::OnDisable() {
  // Entries whose canvas no longer exists are swept out along with this one.
  std::erase_if(Registry(), [this](const Ref<Canvas>& c) { return c.get() == this || !c; });
}

std::vector<Ref<Canvas>>& Canvas::Registry() {
  // One list serves all worlds, which is why Enabled compares each canvas's world.
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

std::vector<Canvas*> Canvas::Enabled(const World& world) {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : Registry()) {
    Canvas* c = ref.get();
    if (c && &c->object().world() == &world && c->isActiveAndEnabled()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(),
            [](const Canvas* a, const Canvas* b) { return HierarchyBefore(a->object(), b->object()); });
  return out;
}

namespace {
// Sibling indices from the top ancestor down to the object, collected upwards and then reversed.
std::vector<int> HierarchyPath(const SceneObject& o) {
  std::vector<int> path;
  for (const SceneObject* p = &o; p; p = p->parent()) path.push_back(p->siblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

bool HierarchyBefore(const SceneObject& a, const SceneObject& b) {
  // Vectors compare element by element and a prefix comes first: {0} < {0, 2} < {1}, so a parent
  // precedes its children, and they precede the parent's next sibling.
  return HierarchyPath(a) < HierarchyPath(b);
}

void Canvas::LateUpdate() {
  if (!isRootCanvas()) return;
  UpdatePlacement();
  // Once a frame everything below is put in step, so that a renderer reading
  // plain Transforms sees the layout of this frame.
  RectTransform::SyncTree(object());
}

// A canvas above counts even when it is disabled.
bool Canvas::isRootCanvas() const {
  for (SceneObject* o = object().parent(); o; o = o->parent()) {
    if (o->GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* found = this;
  for (SceneObject* o = object().parent(); o; o = o->parent()) {
    // No early exit: later matches are higher up, so the last one found is the topmost.
    if (Canvas* c = o->GetComponent<Canvas>()) found = c;
  }
  return found;
}

float Canvas::scaleFactor() const {
  if (!screenSpace()) return 1;
  const CanvasScaler* scaler = object().GetComponent<CanvasScaler>();
  return scaler ? scaler->ComputeScaleFactor(ScreenSize(*this)) : 1.0f;
}

Vec2 Canvas::size() const {
  // The screen size is divided by the factor: 1600 x 1200 pixels at factor 2 make 800 x 600 canvas
  // units.
  if (screenSpace() && isRootCanvas()) return ScreenSize(*this) / scaleFactor();
  const RectTransform* r = object().GetComponent<RectTransform>();
  if (!r) return {0, 0};
  const Rect rr = r->rect();
  return {rr.width, rr.height};
}

Vec2 Canvas::ScreenToCanvas(const Vec2& screen) const { return screen / scaleFactor(); }
Vec2 Canvas::CanvasToScreen(const Vec2& canvasPoint) const { return canvasPoint * scaleFactor(); }

Camera* Canvas::eventCamera() const {
  switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera.get();
    case RenderMode::WorldSpace:
      return worldCamera ? worldCamera.get() : Camera::main();
  }
  return nullptr;
}

Vec3 Canvas::ScreenToWorld(const Vec2& screen) const {
  const RectTransform* r = object().GetComponent<RectTransform>();
  const Rect base = r ? r->rect() : Rect{};
  const Mat4& m = object().transform().localToWorld();
  if (screenSpace()) {
    // Canvas points count from the bottom left corner, local points from the pivot. Adding the
    // rectangle's corner converts one to the other: with a centred pivot and 800 x 600 units,
    // pixel (0, 0) becomes (-400, -300).
    const Vec2 local = ScreenToCanvas(screen) + Vec2(base.x, base.y);
    return Vec3(m * Vec4(local, 0, 1));
  }
  const Camera* cam = eventCamera();
  if (!cam) return Vec3(m * Vec4(0, 0, 0, 1));
  const Ray ray = cam->ScreenPointToRay(screen);
  // The ray is taken into the canvas's local space, where the canvas plane is simply z = 0. The
  // direction uses w = 0 so that translation does not affect it.
  const Mat4 inv = glm::inverse(m);
  const Vec3 p0(inv * Vec4(ray.origin, 1));
  const Vec3 dir(inv * Vec4(ray.direction, 0));
  // A ray almost parallel to the plane has no usable hit and would divide by nearly zero; the
  // canvas origin is returned instead.
  if (std::abs(dir.z) < 1e-9f) return Vec3(m * Vec4(0, 0, 0, 1));
  // With p0.z = -10 and dir.z = 2 the factor is 5, which brings z to 0.
  const Vec3 hit = p0 + dir * (-p0.z / dir.z);
  return Vec3(m * Vec4(hit, 1));
}

Vec2 Canvas::WorldToScreen(const Vec3& world) const {
  if (screenSpace()) {
    const RectTransform* r = object().GetComponent<RectTransform>();
    const Rect base = r ? r->rect() : Rect{};
    const Vec3 local(object().transform().worldToLocal() * Vec4(world, 1));
    return CanvasToScreen(Vec2(local) - Vec2(base.x, base.y));
  }
  const Camera* cam = eventCamera();
  return cam ? Vec2(cam->WorldToScreenPoint(world)) : Vec2(0, 0);
}

void Canvas::UpdatePlacement() {
  if (!screenSpace() || !isRootCanvas()) return;
  const Vec2 screen = ScreenSize(*this);
  // Without a camera one world unit is one pixel: a 1920 x 1080 screen puts the centre at (960,
  // 540, 0).
  Vec3 position(screen * 0.5f, 0);
  Quat rotation = kIdentityRotation;
  float scale = scaleFactor();
  const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  if (cam) {
    const Transform& ct = cam->transform();
    position = ct.position() + ct.forward() * planeDistance;
    rotation = ct.rotation();
    // The height the camera sees at the canvas's distance. The canvas is scaled to fill it: an
    // orthographic size of 5 shows 10 units, so a canvas 600 units high gets scale 10 / 600.
    const float worldHeight = cam->orthographic
                                  ? 2 * cam->orthographicSize
                                  : 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    const float height = size().y;
    scale = height > 0 ? worldHeight / height : 1;
  }
  Transform& t = transform();
  const Transform* parent = t.parent();
  // The parent's scale is divided out so that the world scale comes to the wanted value: under a
  // parent scaled by 2, a scale of 1 needs a local 0.5. A zero parent scale skips the division.
  const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
  const auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
  const Vec3 localScale(safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y),
                        safeDiv(scale, parentScale.z));
  // The Transform is written only when it really differs, so a still canvas is not changed every
  // frame. The absolute dot product is used because q and -q are the same rotation.
  if (glm::length(t.position() - position) > 1e-4f || glm::length(t.localScale() - localScale) > 1e-7f ||
      std::abs(glm::dot(t.rotation(), rotation)) < 1 - 1e-6f) {
    t.SetPositionAndRotation(position, rotation);
    t.SetLocalScale(localScale);
  }
}

float CanvasScaler::ComputeScaleFactor(const Vec2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  const Vec2 ref = referenceResolution;
  if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float sx = screen.x / ref.x;
  const float sy = screen.y / ref.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      const float w = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      const float lw = std::log2(sx);
      const float lh = std::log2(sy);
      // Blending logarithms makes doubling and halving cancel out. A 1600 x 600 screen against 800
      // x 600 gives sx = 2 and sy = 1, so a match of 0.5 yields 2^0.5, about 1.41.
      return std::exp2(lw + (lh - lw) * w);
    }
    case ScreenMatchMode::Expand:
      // The smaller factor keeps the whole reference area on screen; the larger one, used by
      // Shrink, keeps the canvas within the reference size.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
  }
  return 1;
}

}  // namespace engine
