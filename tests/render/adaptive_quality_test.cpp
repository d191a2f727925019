#include "engine/render/adaptive_quality.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace render_test {
namespace {

using engine::AdaptiveQuality;
using engine::QualityMode;

// Frame times against the 60 fps budget (16.7 ms): late is over a fifth
// more (20 ms), early a fifth less (13.3 ms).

// A machine: what a frame takes in second `second` (from 1) at ladder step `step`.
using Machine = std::function<double(int second, int step)>;
using Changes = std::vector<std::pair<int, int>>;  // (second, the step from then on)

struct PolicyCase {
  const char* name;
  Machine machine;
  int seconds;
  Changes changes;
  QualityMode mode = QualityMode::Auto;
};

// Plays a machine through the controller, a second of frames at a time.
Changes Play(AdaptiveQuality& q, const Machine& machine, int seconds) {
  Changes changes;
  for (int second = 1; second <= seconds; ++second) {
    const double ms = machine(second, q.step());
    bool changed = false;
    for (double t = 0; t < 1000; t += ms) changed = q.AddFrame(ms) || changed;
    if (changed) changes.emplace_back(second, q.step());
  }
  return changes;
}

class QualityPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(QualityPolicy, StepsDownWhenLateAndUpWhenThereIsRoomWithoutFlickering) {
  AdaptiveQuality q({GetParam().mode, true, 0.6f, 1000.0 / 60});
  EXPECT_EQ(Play(q, GetParam().machine, GetParam().seconds), GetParam().changes);
}

// The ladder of Auto: 0 everything, 1 no shadows, 2 no optional effects
// either, 3 to 6 the scene at 0.9 to 0.6 of its size.
INSTANTIATE_TEST_SUITE_P(
    Machines, QualityPolicy,
    ::testing::Values(
        PolicyCase{"RoomToSpareStaysAtTheTop", [](int, int) { return 12.0; }, 30, {}},
        PolicyCase{"LateAtEveryStepGoesDownASecondAtATimeToTheFloor",
                   [](int, int) { return 40.0; },
                   10,
                   {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
        // Each step saves a little; the first on time is kept.
        PolicyCase{"OnlyAsFarDownAsNeeded",
                   [](int, int step) { return std::vector<double>{30, 26, 24, 19, 17, 15, 13}[step]; },
                   10,
                   {{1, 1}, {2, 2}, {3, 3}}},
        // Heavy for three seconds, then light: shadows come back after three
        // calm seconds, as they cost little now.
        PolicyCase{"ShadowsComeBackWhenTheLoadPasses",
                   [](int second, int step) {
                     return second <= 3 ? (step == 0 ? 25.0 : 18.0) : (step == 0 ? 12.0 : 8.0);
                   },
                   15,
                   {{1, 1}, {6, 0}}},
        // A second that is merely on time starts the calm count again.
        PolicyCase{"TheCalmMustLastThreeSecondsInARow",
                   [](int second, int step) {
                     const double base = second == 1 ? 20 : second == 2 || second == 5 ? 14 : 8;
                     return base + (step == 0 ? 5 : 0);
                   },
                   12,
                   {{1, 1}, {8, 0}}},
        // Shadows cost this machine 15 ms a frame: back on, the frames would
        // be late again. They are tried after 15 calm seconds, then 30, then
        // once a minute.
        PolicyCase{"AStepKnownTooDearIsTriedRarely",
                   [](int, int step) { return step == 0 ? 25.0 : 10.0; },
                   120,
                   {{1, 1}, {16, 0}, {17, 1}, {47, 0}, {48, 1}, {108, 0}, {109, 1}}},
        PolicyCase{"HighNeverChanges", [](int, int) { return 40.0; }, 10, {}, QualityMode::High},
        // Low has neither shadows nor optional effects at any step: only the pixels follow.
        PolicyCase{"LowMovesOnlyThePixels",
                   [](int, int step) {
                     return std::vector<double>{25, 22, 19, 17, 15}[step];
                   },
                   10,
                   {{1, 1}, {2, 2}},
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

}  // namespace
}  // namespace render_test
