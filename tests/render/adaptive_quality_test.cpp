#include "engine/render/adaptive_quality.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace render_test {
namespace {

using engine::AdaptiveQuality;
using engine::QualityMode;

// Frame times against the 60 fps budget (16.7 ms): late is over a fifth
// more (20 ms), early a fifth less (13.3 ms).
constexpr double kLate = 25, kOnTime = 16, kEarly = 10, kVeryLate = 40;

struct Stretch {
  int seconds;
  double frameMs;
};

struct PolicyCase {
  const char* name;
  std::vector<Stretch> history;
  std::vector<int> steps;  // the step after each second
  QualityMode mode = QualityMode::Auto;
};

// Plays a history through the controller and reads its step once a second.
std::vector<int> Play(AdaptiveQuality& q, const std::vector<Stretch>& history) {
  std::vector<int> steps;
  for (const Stretch& s : history) {
    for (int second = 0; second < s.seconds; ++second) {
      for (double ms = 0; ms < 1000; ms += s.frameMs) q.AddFrame(s.frameMs);
      steps.push_back(q.step());
    }
  }
  return steps;
}

class QualityPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(QualityPolicy, StepsDownWhenLateAndUpOnlyAfterCalmSeconds) {
  AdaptiveQuality q({GetParam().mode, true, 0.6f, 1000.0 / 60});
  EXPECT_EQ(Play(q, GetParam().history), GetParam().steps);
}

// The ladder of Auto: 0 everything, 1 no shadows, 2 no optional effects
// either, 3 to 6 the scene at 0.9 to 0.6 of its size.
INSTANTIATE_TEST_SUITE_P(
    Histories, QualityPolicy,
    ::testing::Values(
        PolicyCase{"OnTimeStays", {{5, kOnTime}}, {0, 0, 0, 0, 0}},
        PolicyCase{"LateGoesDownAStepASecondShadowsFirst", {{4, kLate}}, {1, 2, 3, 4}},
        PolicyCase{"TheFloorHolds", {{8, kVeryLate}}, {1, 2, 3, 4, 5, 6, 6, 6}},
        PolicyCase{
            "EarlyComesBackAfterThreeCalmSecondsEach", {{2, kLate}, {6, kEarly}}, {1, 2, 2, 2, 1, 1, 1, 0}},
        PolicyCase{"ASecondOnTimeStartsTheCalmAgain",
                   {{1, kLate}, {2, kEarly}, {1, kOnTime}, {3, kEarly}},
                   {1, 1, 1, 1, 1, 1, 0}},
        // Taken back at once: the next try waits twice as long; one that
        // held for ten seconds puts the wait back to three.
        PolicyCase{"AStepUpTakenBackWaitsLongerUntilOneHolds",
                   {{1, kLate}, {3, kEarly}, {1, kLate}, {6, kEarly}, {10, kEarly}, {1, kLate}, {3, kEarly}},
                   {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
        PolicyCase{
            "HighNeverChanges", {{3, kVeryLate}, {4, kEarly}}, {0, 0, 0, 0, 0, 0, 0}, QualityMode::High},
        PolicyCase{"LowStartsWithoutShadowsAndEffectsAndOnlyThePixelsMove",
                   {{2, kLate}, {3, kEarly}},
                   {1, 2, 2, 2, 1},
                   QualityMode::Low}),
    [](const auto& info) { return info.param.name; });

TEST(QualityLadder, ShadowsGoFirstThenEffectsThenPixelsDownToTheFloor) {
  using Step = AdaptiveQuality::Step;
  const AdaptiveQuality automatic({QualityMode::Auto, true, 0.6f, 1000.0 / 60});
  const std::vector<Step> steps = automatic.ladder();
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[0], (Step{{true, true}, 1}));
  EXPECT_EQ(steps[1], (Step{{false, true}, 1}));
  EXPECT_EQ(steps[2], (Step{{false, false}, 1}));
  EXPECT_FLOAT_EQ(steps[3].renderScale, 0.9f);
  EXPECT_FLOAT_EQ(steps[6].renderScale, 0.6f);
  EXPECT_EQ(automatic.Describe(), "high");
  // The renderer draws no less than half the pixels each way.
  EXPECT_FLOAT_EQ(AdaptiveQuality({QualityMode::Auto, true, 0.1f, 1000.0 / 60}).ladder().back().renderScale,
                  0.5f);
  // Without resolution steps the ladder ends at full size.
  EXPECT_EQ(AdaptiveQuality({QualityMode::Auto, false, 0.6f, 1000.0 / 60}).ladder().size(), 3u);
  const AdaptiveQuality low({QualityMode::Low, true, 0.6f, 1000.0 / 60});
  for (const Step& s : low.ladder()) EXPECT_EQ(s.quality, (engine::RenderQuality{false, false}));
  EXPECT_EQ(low.Describe(), "low");
  EXPECT_EQ(AdaptiveQuality({QualityMode::High, true, 0.6f, 1000.0 / 60}).ladder().size(), 1u);
}

// A machine that can afford every step but the best: shadows cost it 25 ms
// a frame, the rest 10. The controller keeps trying less and less often.
TEST(QualityLadder, AMachineOnTheEdgeSettlesInsteadOfFlickering) {
  AdaptiveQuality q({QualityMode::Auto, true, 0.6f, 1000.0 / 60});
  std::vector<int> ups;
  for (int second = 1; second <= 120; ++second) {
    const double ms = q.current().quality.shadows ? kLate : kEarly;
    const int before = q.step();
    for (double t = 0; t < 1000; t += ms) q.AddFrame(ms);
    if (q.step() < before) ups.push_back(second);
    EXPECT_LE(q.step(), 1) << "second " << second;
  }
  EXPECT_EQ(ups, (std::vector<int>{4, 11, 24, 49, 98}));
}

}  // namespace
}  // namespace render_test
