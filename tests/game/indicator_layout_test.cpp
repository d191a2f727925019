// Where the play screen puts the marks of the rivals: never on one another
// nor on a card, the nearest named, the rest bare or counted.
#include "game/screens/indicator_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Vec2;
using sinkhole::IndicatorLayout;
using Look = IndicatorLayout::Look;

// Screen points here have their origin at the centre: the edge test below expects x at plus or
// minus 360 less the margin. kTop is measured the same way, as a height of 300 above the centre
// and not a distance from the top of the screen.
constexpr Vec2 kScreen{720, 1280};
constexpr float kTop = 300;

// Builds a rival out of sight. Sine goes to x and cosine to y, so the angle runs clockwise from
// straight up: 0 is up, 90 is right, 180 is down.
IndicatorLayout::Rival Away(float degrees, float distance) {
  const float a = degrees * 3.14159265f / 180;
  return {false, {std::sin(a), std::cos(a)}, 0, distance};
}

void ExpectApart(const std::vector<IndicatorLayout::Mark>& marks,
                 const std::vector<IndicatorLayout::Box>& cards) {
  // Each pair is compared once, since j stays below i. Hidden and grouped marks are skipped on
  // both sides, so only the marks that stand for themselves must keep clear of each other and of
  // the cards.
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i].look == Look::Hidden || marks[i].look == Look::Grouped) continue;
    for (const auto& card : cards)
      EXPECT_FALSE(marks[i].covers.Overlaps(card)) << "mark " << i << " on a card";
    for (size_t j = 0; j < i; ++j) {
      if (marks[j].look == Look::Hidden || marks[j].look == Look::Grouped) continue;
      EXPECT_FALSE(marks[i].covers.Overlaps(marks[j].covers)) << "marks " << j << " and " << i;
    }
  }
}

TEST(IndicatorLayout, AnArrowSitsOnTheEdgeInItsRivalsDirection) {
  const IndicatorLayout layout(kScreen, kTop);
  for (const float degrees : {0.0f, 30.0f, 89.0f, 135.0f, 180.0f, 200.0f, 270.0f, 330.0f}) {
    const Vec2 at = layout.EdgePoint(layout.EdgeOf(Away(degrees, 1).screen));
    // The arguments are x first, then y, to match the clockwise angle used by Away. For 200
    // degrees this gives -160; the remainder below folds the difference of -360 back to 0.
    const float shown = std::atan2(at.x, at.y) * 180 / 3.14159265f;
    EXPECT_NEAR(std::remainder(shown - degrees, 360.0f), 0, 0.5f) << degrees;
    const bool onSide = std::fabs(std::fabs(at.x) - (kScreen.x / 2 - IndicatorLayout::kSide)) < 0.5f;
    const bool onTopOrBottom =
        std::fabs(at.y - kTop) < 0.5f || std::fabs(at.y + kScreen.y / 2 - IndicatorLayout::kBottom) < 0.5f;
    EXPECT_TRUE(onSide || onTopOrBottom) << degrees;
  }
}

TEST(IndicatorLayout, ACrowdedEdgeNamesTheNearestAndCountsTheRest) {
  IndicatorLayout layout(kScreen, kTop);
  layout.SetLabelled(3);
  std::vector<IndicatorLayout::Rival> rivals;
  // Distances run from 100 down to 82, so indices 16 to 18 are the nearest three although they
  // come last in the list. Labels handed out in list order would fail.
  for (int i = 0; i < 19; ++i)
    rivals.push_back(Away(90, 100.0f - static_cast<float>(i)));  // the last is nearest
  const auto marks = layout.Place(rivals);
  ExpectApart(marks, {});
  int labelled = 0, bare = 0, grouped = 0, counted = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    labelled += marks[i].look == Look::Labelled;
    bare += marks[i].look == Look::Bare;
    counted += marks[i].joined;
    if (marks[i].look != Look::Grouped) continue;
    ++grouped;
    // groupedInto is an index into the same result, and it must lead to a mark that is itself
    // shown, never to another grouped one.
    const IndicatorLayout::Mark& into = marks[static_cast<size_t>(marks[i].groupedInto)];
    EXPECT_TRUE(into.look == Look::Labelled || into.look == Look::Bare);
  }
  EXPECT_EQ(labelled, 3);
  for (size_t i = 16; i < 19; ++i) EXPECT_EQ(marks[i].look, Look::Labelled) << "the nearest " << i;
  EXPECT_GT(bare, 0);
  EXPECT_GT(grouped, 0) << "one edge has no room for nineteen";
  // Every grouped rival is counted by exactly as many joins as there are grouped rivals: none is
  // lost and none counted twice.
  EXPECT_EQ(counted, grouped);
  EXPECT_EQ(labelled + bare + grouped, 19);
}

TEST(IndicatorLayout, AnArrowSlidesOffACardAndATagGoesUnderItsHole) {
  IndicatorLayout layout(kScreen, kTop);
  // A box is a centre and half its size, so this card spans y from -120 to 120, right where an
  // arrow at 90 degrees would sit.
  const IndicatorLayout::Box card{{320, 0}, {60, 120}};  // on the right edge, about the middle
  layout.AddCard(card);
  const IndicatorLayout::Box roof{{-100, 260}, {200, 40}};  // over the rival in sight
  layout.AddCard(roof);
  const std::vector<IndicatorLayout::Rival> rivals{Away(90, 50), {true, {-100, 180}, 30, 20}};
  const auto marks = layout.Place(rivals);
  ExpectApart(marks, {card, roof});
  EXPECT_EQ(marks[0].look, Look::Labelled);
  EXPECT_GT(std::fabs(marks[0].at.y), 100) << "slid along the edge, off the card";
  ASSERT_EQ(marks[1].look, Look::Tag);
  EXPECT_LT(marks[1].at.y, 180) << "under its hole";
}

TEST(IndicatorLayout, NoRoomAtAllHidesTheMarks) {
  IndicatorLayout layout(kScreen, kTop);
  // Half the screen's size around the centre covers the whole of it, leaving no free spot for
  // arrows or for the tag of the rival in sight.
  layout.AddCard({{0, 0}, kScreen / 2.0f});
  const auto marks = layout.Place({Away(0, 10), Away(180, 20), {true, {0, 0}, 40, 5}});
  for (const auto& m : marks) EXPECT_EQ(m.look, Look::Hidden);
}

}  // namespace
