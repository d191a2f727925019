/*
 * Gives each rival a place greedily: Place sorts the rivals, tries tags and then arrows one at a
 * time, and adds the box of each success to `taken`, which later marks must keep clear of. An
 * arrow's place is a single number, the distance along the edge of the free frame; EdgeOf turns a
 * direction into it and EdgePoint turns it into a point. Cards and the number of names allowed
 * must be set before Place, which changes nothing in the layout itself.
 */
#include "game/screens/indicator_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sinkhole {

using engine::Vec2;

// The comparison is strict, so boxes that merely touch do not overlap.
bool IndicatorLayout::Box::Overlaps(const Box& other) const {
  return std::fabs(at.x - other.at.x) < half.x + other.half.x &&
         std::fabs(at.y - other.at.y) < half.y + other.half.y;
}

// The top is held at least one unit above the bottom, however low `topEdge` is, so the frame keeps
// a positive height.
IndicatorLayout::IndicatorLayout(Vec2 screen, float topEdge)
    : screen_(screen),
      left_(-screen.x / 2 + kSide),
      right_(screen.x / 2 - kSide),
      top_(std::max(topEdge, -screen.y / 2 + kBottom + 1)),
      bottom_(-screen.y / 2 + kBottom) {}

// Walks the top rightwards, the right side down, the bottom leftwards and the left side up, and
// wraps at both ends. In a frame 100 wide and 50 high, s = 120 lies 20 down the right side, and s
// = -10 becomes 290, on the left side 10 below the top corner.
Vec2 IndicatorLayout::EdgePoint(float s) const {
  const float w = right_ - left_, h = top_ - bottom_;
  s = std::fmod(s, Perimeter());
  if (s < 0) s += Perimeter();
  if (s < w) return {left_ + s, top_};
  s -= w;
  if (s < h) return {right_, top_ - s};
  s -= h;
  if (s < w) return {right_ - s, bottom_};
  return {left_, bottom_ + (s - w)};
}

float IndicatorLayout::EdgeOf(Vec2 d) const {
  // tx and ty are how many times `d` must be taken to reach the side it faces across and up; the
  // smaller one is the side it meets first. A component near zero gets a huge factor instead of a
  // division by zero.
  const float tx = std::fabs(d.x) > 1e-6f ? (d.x > 0 ? right_ : -left_) / std::fabs(d.x) : 1e9f;
  const float ty = std::fabs(d.y) > 1e-6f ? (d.y > 0 ? top_ : -bottom_) / std::fabs(d.y) : 1e9f;
  // The clamp takes off rounding errors, so the distance worked out below stays on the side
  // chosen.
  const Vec2 p = glm::clamp(d * std::min(tx, ty), Vec2(left_, bottom_), Vec2(right_, top_));
  const float w = right_ - left_, h = top_ - bottom_;
  if (tx < ty) return d.x > 0 ? w + (top_ - p.y) : 2 * w + h + (p.y - bottom_);
  return d.y > 0 ? p.x - left_ : w + h + (right_ - p.x);
}

// Clear of the cards and of the marks already placed, and whole on screen.
bool IndicatorLayout::Free(const Box& box, const std::vector<Box>& taken) const {
  if (box.at.x - box.half.x < -screen_.x / 2 || box.at.x + box.half.x > screen_.x / 2 ||
      box.at.y - box.half.y < -screen_.y / 2 || box.at.y + box.half.y > screen_.y / 2) {
    return false;
  }
  const auto hits = [&box](const Box& other) { return box.Overlaps(other); };
  return std::none_of(cards_.begin(), cards_.end(), hits) && std::none_of(taken.begin(), taken.end(), hits);
}

// The box around the arrow and its name together, so its middle is not the arrow's middle. On a
// screen 1000 wide the name's middle may go to 500 - 88 - 4 = 408 from the centre: an arrow at x =
// -460 gets a shift of 52. Without a name `labelShift` is left untouched, so the caller sets it to
// 0 first.
IndicatorLayout::Box IndicatorLayout::ArrowBox(Vec2 at, bool labelled, float* labelShift) const {
  if (!labelled) return {at, kArrowHalf};
  const float limit = screen_.x / 2 - kLabelHalf.x - 4;
  const float shift = std::clamp(at.x, -limit, limit) - at.x;
  if (labelShift) *labelShift = shift;
  const Vec2 label = at + Vec2(shift, -kLabelBelow);
  const Vec2 lo = glm::min(at - kArrowHalf, label - kLabelHalf);
  const Vec2 hi = glm::max(at + kArrowHalf, label + kLabelHalf);
  return {(lo + hi) / 2.0f, (hi - lo) / 2.0f};
}

// Over the opening, else under it, else over its upper or lower part (a
// large opening has room for it), else a little aside; the nearest free
// place of these.
bool IndicatorLayout::PlaceTag(const Rival& rival, std::vector<Box>& taken, Mark& mark) const {
  // For a reach of 50 the tag's middle is tried 50 + 14 + 19 = 83 above and below, then 50 - 19 -
  // 14 = 17. A small opening brings the second distance to 0, the opening's own middle.
  const float away = rival.reach + kTagGap + kTagHalf.y;
  const float inside = std::max(0.0f, rival.reach - kTagHalf.y - kTagGap);
  const float limit = screen_.x / 2 - kTagHalf.x;
  for (const float dx : {0.0f, -kTagHalf.x, kTagHalf.x}) {
    for (const float dy : {away, -away, inside, -inside}) {
      // Sideways the tag is pushed back onto the screen; up and down it is not, and Free turns
      // down a place that sticks out.
      const Box box{{std::clamp(rival.screen.x + dx, -limit, limit), rival.screen.y + dy}, kTagHalf};
      if (!Free(box, taken)) continue;
      mark = {Look::Tag, box.at, 0, 0, -1, box};
      taken.push_back(box);
      return true;
    }
  }
  return false;
}

// The nearest free place along the edge to `edge`, either way.
bool IndicatorLayout::PlaceArrow(float edge, bool labelled, std::vector<Box>& taken, Mark& mark) const {
  // That is 36 steps of 6 for an arrow with a name and 43 for a bare one, tried at 0, +6, -6, +12
  // and so on.
  const int steps = static_cast<int>((labelled ? kLabelledSlide : kBareSlide) / kSlideStep);
  for (int k = 0; k <= steps; ++k) {
    for (const float way : {1.0f, -1.0f}) {
      if (k == 0 && way < 0) continue;
      const Vec2 at = EdgePoint(edge + way * static_cast<float>(k) * kSlideStep);
      float shift = 0;
      const Box box = ArrowBox(at, labelled, &shift);
      if (!Free(box, taken)) continue;
      mark = {labelled ? Look::Labelled : Look::Bare, at, shift, 0, -1, box};
      taken.push_back(box);
      return true;
    }
  }
  return false;
}

std::vector<IndicatorLayout::Mark> IndicatorLayout::Place(const std::vector<Rival>& rivals) const {
  // The indices are sorted, not the rivals, so that the marks come out in the caller's order.
  std::vector<size_t> order(rivals.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Tags first (they belong where their holes are), then arrows; each the nearest first.
  std::stable_sort(order.begin(), order.end(), [&rivals](size_t a, size_t b) {
    if (rivals[a].inSight != rivals[b].inSight) return rivals[a].inSight;
    return rivals[a].distance < rivals[b].distance;
  });
  std::vector<Mark> marks(rivals.size());
  std::vector<float> edges(rivals.size(), 0);
  std::vector<Box> taken;
  std::vector<size_t> placedArrows, left;
  int labelled = 0;
  for (const size_t i : order) {
    const Rival& r = rivals[i];
    if (r.inSight) {
      // A tag that finds no place leaves its mark Hidden; a rival in sight is not turned into an
      // arrow.
      PlaceTag(r, taken, marks[i]);
      continue;
    }
    edges[i] = EdgeOf(r.screen);
    // A name counts against the limit only once it is placed, so a rival that has to fall back to
    // a bare arrow leaves its turn to the next one.
    const bool named = labelled < labelled_ && PlaceArrow(edges[i], true, taken, marks[i]);
    if (named) ++labelled;
    if (named || PlaceArrow(edges[i], false, taken, marks[i])) {
      placedArrows.push_back(i);
    } else {
      left.push_back(i);
    }
  }
  // No room along the edge: counted by the arrow nearest along it.
  const float perimeter = Perimeter();
  for (const size_t i : left) {
    size_t best = rivals.size();
    float bestGap = perimeter;
    for (const size_t a : placedArrows) {
      const float d = std::fabs(edges[a] - edges[i]);
      // The edge is a closed loop, so the shorter way round counts: on a perimeter of 300, places
      // 10 and 290 are 20 apart, not 280. The places compared are where the rivals lie, not where
      // their arrows slid to.
      const float gap = std::min(d, perimeter - d);
      if (gap < bestGap) bestGap = gap, best = a;
    }
    // With no arrow placed there is nothing to join, and the mark stays Hidden.
    if (best == rivals.size()) continue;
    ++marks[best].joined;
    marks[i].look = Look::Grouped;
    marks[i].groupedInto = static_cast<int>(best);
  }
  return marks;
}

}  // namespace sinkhole
