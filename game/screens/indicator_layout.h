#pragma once

#include <vector>

#include "engine/core/math.h"

namespace sinkhole {

// Where the arena's play screen puts its marks of the rivals: a name tag
// over each rival in sight, an arrow on the edge of the free part of the
// screen towards each one out of sight. No two marks overlap and none
// covers a card of the screen (the ranking, the feed, the timer, the stick,
// the player's own opening). The nearest rivals go first: they keep their
// name and level; when an edge is crowded the others show a bare arrow, and
// when there is no room at all a rival joins the arrow nearest its own
// place, which then counts it ("+4").
//
// Canvas units from the middle of the screen, y up.
class IndicatorLayout {
 public:
  struct Box {
    engine::Vec2 at, half;  // middle and half size
    bool Overlaps(const Box& other) const;
  };
  struct Rival {
    bool inSight = false;
    // In sight: the middle of its opening on screen; out of sight: the unit
    // direction towards it.
    engine::Vec2 screen{0, 0};
    float reach = 0;  // in sight: the radius of its opening on screen
    float distance = 0;
  };
  enum class Look { Hidden, Tag, Labelled, Bare, Grouped };
  struct Mark {
    Look look = Look::Hidden;
    engine::Vec2 at{0, 0};  // the tag's or the arrow's middle
    float labelShift = 0;   // a labelled arrow's name slides sideways to stay on screen
    int joined = 0;         // rivals counted by this arrow
    int groupedInto = -1;   // a grouped rival: the index of the arrow that counts it
    Box covers{};
  };

  // A labelled arrow: the arrow with the name below it.
  static constexpr engine::Vec2 kArrowHalf{34, 34};
  static constexpr engine::Vec2 kLabelHalf{88, 20};
  static constexpr float kLabelBelow = 46;  // from the arrow's middle to the name's
  static constexpr engine::Vec2 kTagHalf{88, 19};
  static constexpr float kTagGap = 14;  // between an opening's edge and its tag
  // The free part of the screen: in from the sides and the bottom; the top
  // edge runs below the cards along the top.
  static constexpr float kSide = 40, kBottom = 110;
  // How far along the edge an arrow may slide from where its rival lies.
  static constexpr float kLabelledSlide = 220, kBareSlide = 260, kSlideStep = 6;

  IndicatorLayout(engine::Vec2 screen, float topEdge);

  void AddCard(const Box& card) { cards_.push_back(card); }
  // How many of the nearest rivals out of sight may carry their name.
  void SetLabelled(int count) { labelled_ = count; }

  // One mark per rival, in the order given.
  std::vector<Mark> Place(const std::vector<Rival>& rivals) const;

  // The point of the free frame's edge at `s` along it, clockwise from its
  // top left corner, and where a direction from the middle meets the edge.
  engine::Vec2 EdgePoint(float s) const;
  float EdgeOf(engine::Vec2 direction) const;
  float Perimeter() const { return 2 * (right_ - left_) + 2 * (top_ - bottom_); }

 private:
  bool Free(const Box& box, const std::vector<Box>& taken) const;
  Box ArrowBox(engine::Vec2 at, bool labelled, float* labelShift) const;
  bool PlaceTag(const Rival& rival, std::vector<Box>& taken, Mark& mark) const;
  bool PlaceArrow(float edge, bool labelled, std::vector<Box>& taken, Mark& mark) const;

  engine::Vec2 screen_;
  float left_, right_, top_, bottom_;
  int labelled_ = 6;
  std::vector<Box> cards_;
};

}  // namespace sinkhole
