/*
 * Gives graphics their rectangle, draw colour and hit test, and turns an image's sprite area into
 * triangles. A hit needs the point inside the graphic's own rectangle and inside the overlap of
 * the enabled masks found walking up its parents. Image geometry starts as a polygon in the unit
 * square, whole or cut by the fill settings, which is then fanned into triangles and scaled to the
 * rectangle, the unit coordinates doubling as texture coordinates.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::OnCreate() {
  if (!object().GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
}

// Multiplies channel by channel, alpha included, so a half-transparent color under a
// half-transparent tint draws at alpha 0.25.
Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

// Can add a component although const: a RectTransform that has gone missing is made again, so the
// reference has something to bind to.
RectTransform& Graphic::rectTransform() const {
  RectTransform* r = object().GetComponent<RectTransform>();
  if (!r) r = object().AddComponent<RectTransform>();
  return *r;
}

Canvas* Graphic::canvas() const { return object().GetComponentInParent<Canvas>(); }

namespace {

// The upright box around the four corners, so for a rotated rectangle it is larger than the
// rectangle itself.
Rect ScreenBounds(const RectTransform& r) {
  const auto c = r.GetScreenCorners();
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// Starts at the graphic's own object, so a mask there clips it too. CollectUiDrawList builds the
// same overlap from the top down; change both together or hits stop matching what is drawn.
std::optional<Rect> Graphic::ScreenClipRect() const {
  std::optional<Rect> clip;
  for (SceneObject* o = &object(); o; o = o->parent()) {
    const RectMask2D* mask = o->GetComponent<RectMask2D>();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    const RectTransform* r = o->GetComponent<RectTransform>();
    if (!r) continue;
    const Rect b = ScreenBounds(*r);
    if (!clip) {
      clip = b;
      continue;
    }
    const float x0 = std::max(clip->x, b.x), y0 = std::max(clip->y, b.y);
    const float x1 = std::min(clip->x + clip->width, b.x + b.width);
    const float y1 = std::min(clip->y + clip->height, b.y + b.height);
    // Masks that don't meet leave an empty rectangle, not nullopt, which would mean unclipped:
    // spans 0..100 and 150..200 give x 150, width 0.
    clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  return clip;
}

bool Graphic::Raycast(const Vec2& screen) const {
  if (!rectTransform().ContainsScreenPoint(screen)) return false;
  const std::optional<Rect> clip = ScreenClipRect();
  return !clip || clip->Contains(screen);
}

void Image::SetFillAmount(float amount) {
  // NaN needs its own test because std::clamp would pass it through.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

namespace {

struct RadialSetup {
  Vec2 centre;     // in the unit square
  float startDeg;  // direction of the first filled edge
  float totalDeg;  // sweep of a full fill
};

RadialSetup Radial(FillMethod method, int origin, bool clockwise) {
  // Wraps any origin into 0..3 as a table index, negative ones included: -1 becomes 3.
  origin = ((origin % 4) + 4) % 4;
  switch (method) {
    case FillMethod::Radial90: {
      static const Vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float inward[4] = {45, -45, -135, 135};
      // The first edge lies half a sweep from the inward direction. Corner 0 clockwise starts at
      // 45 + 45 = 90 degrees, straight up, and sweeps down to 0.
      return {corner[origin], inward[origin] + (clockwise ? 45.0f : -45.0f), 90};
    }
    case FillMethod::Radial180: {
      static const Vec2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float inward[4] = {90, 0, -90, 180};
      return {edge[origin], inward[origin] + (clockwise ? 90.0f : -90.0f), 180};
    }
    default: {
      static const float start[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      return {{0.5f, 0.5f}, start[origin], 360};
    }
  }
}

// Where a ray from `c` (inside or on the unit square) leaves the square.
Vec2 Boundary(Vec2 c, float deg) {
  const Vec2 d(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
  // Skips an axis the ray barely moves along. The float cosine of 90 degrees isn't exactly 0, and
  // from a centre on the left edge it could otherwise give t = 0 and collapse the ray.
  constexpr float kEps = 1e-6f;
  float t = 1e9f;
  if (d.x > kEps) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -kEps) t = std::min(t, -c.x / d.x);
  if (d.y > kEps) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -kEps) t = std::min(t, -c.y / d.y);
  return glm::clamp(c + d * t, Vec2(0), Vec2(1));
}

float Wrap360(float deg) {
  deg = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input, so -45 needs the added turn to become 315.
  return deg < 0 ? deg + 360 : deg;
}

// The filled part as a polygon in the unit square, counter-clockwise.
std::vector<Vec2> FilledPolygon(FillMethod method, int origin, bool clockwise, float amount) {
  if (amount <= 0) return {};
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    const bool fromFar = (origin % 2) == 1;
    float lo = fromFar ? 1 - amount : 0, hi = fromFar ? 1 : amount;
    if (method == FillMethod::Horizontal) return {{lo, 0}, {hi, 0}, {hi, 1}, {lo, 1}};
    return {{0, lo}, {1, lo}, {1, hi}, {0, hi}};
  }
  const RadialSetup r = Radial(method, origin, clockwise);
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = r.totalDeg * amount;
  // Rim points are paired with their angle from the first edge, measured in the fill direction.
  // Radial360 from origin 0, clockwise, at 0.25 gives (0.5, 0), the corner (0, 0) at 45 degrees,
  // then (0, 0.5) at 90.
  std::vector<std::pair<float, Vec2>> rim{{0.0f, Boundary(r.centre, r.startDeg)}};
  static const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Vec2& k : corners) {
    const Vec2 v = k - r.centre;
    // A corner that is itself the centre has no direction.
    if (glm::length(v) < 1e-6f) continue;
    const float off = Wrap360((std::atan2(v.y, v.x) * kRad2Deg - r.startDeg) * dir);
    // The margin drops corners lying on either end edge, which the boundary points already supply.
    if (off > 1e-3f && off < sweep - 1e-3f) rim.emplace_back(off, k);
  }
  std::sort(rim.begin() + 1, rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  rim.emplace_back(sweep, Boundary(r.centre, r.startDeg + dir * sweep));
  std::vector<Vec2> poly{r.centre};
  for (const auto& [off, p] : rim) poly.push_back(p);
  // A clockwise sweep lists the rim clockwise; reversing it restores counter-clockwise order, with
  // the centre kept first for the fan.
  if (clockwise) std::reverse(poly.begin() + 1, poly.end());
  return poly;
}

}  // namespace

std::vector<UiVertex> Image::BuildMesh() const { return BuildMesh(rectTransform().rect()); }

std::vector<UiVertex> Image::BuildMesh(const Rect& rr) const {
  std::vector<Vec2> poly;
  if (type == ImageType::Filled) {
    poly = FilledPolygon(fillMethod, fillOrigin, fillClockwise, fillAmount_);
  } else {
    poly = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  }
  std::vector<UiVertex> out;
  // The texture coordinate is the unit position, so a partial fill crops the sprite instead of
  // squeezing it.
  const auto vertex = [&](Vec2 n) { return UiVertex{Vec2(rr.x, rr.y) + n * Vec2(rr.width, rr.height), n}; };
  // A fan from the first point: every polygon here is star-shaped from it
  // (a rectangle, or a sector seen from its centre).
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    out.push_back(vertex(poly[0]));
    out.push_back(vertex(poly[i]));
    out.push_back(vertex(poly[i + 1]));
  }
  return out;
}

}  // namespace engine
