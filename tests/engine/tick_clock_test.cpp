#include "engine/time/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/time/paced_runner.h"
#include "support/world_fixture.h"

namespace {

using engine::TickClock;
constexpr double kTick = TickClock::kTick;

struct Frame {
  double seconds;  // real time since the last drawn frame
  int ticks;       // ticks due
  float alpha;     // where the picture lies between the last two
};

struct TickCase {
  const char* name;
  std::vector<Frame> frames;  // after the first tick of a fresh clock
};

class TickArithmetic : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickArithmetic, RunsTheTicksRealTimeAsksForAndCarriesTheRest) {
  TickClock clock;
  clock.Restart();
  ASSERT_EQ(clock.Advance(0), 1) << "a fresh clock runs a tick at once";
  EXPECT_FLOAT_EQ(clock.alpha(), 1);
  int frame = 0;
  for (const Frame& f : GetParam().frames) {
    ++frame;
    EXPECT_EQ(clock.Advance(f.seconds), f.ticks) << "frame " << frame;
    EXPECT_NEAR(clock.alpha(), f.alpha, 1e-3) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TickArithmetic,
    ::testing::Values(TickCase{"SixtyFramesASecondAreOneTickEach",
                               {{kTick, 1, 1}, {kTick, 1, 1}, {kTick, 1, 1}}},
                      TickCase{"TwentyFramesASecondAreThreeTicksEach", {{0.05, 3, 1}, {0.05, 3, 1}}},
                      // 25 ms: two ticks, the second half a tick ahead; the time is carried.
                      TickCase{"PartTicksAreCarried", {{0.025, 2, 0.5f}, {kTick / 2, 0, 1}, {kTick, 1, 1}}},
                      // Late or early by a little: still one tick, and the next frame evens it out.
                      TickCase{"JitterNeverDrawsTwoTicksOrNone",
                               {{0.0155, 1, 0.93f}, {0.0178, 1, 0.998f}, {0.0160, 1, 0.958f}}},
                      TickCase{"AFrameFarTooEarlyWaits", {{0.001, 0, 1}, {kTick - 0.001, 1, 1}}},
                      // A stall runs five ticks and drops the rest: the game slows, it does not race.
                      TickCase{"AStallIsCapped", {{1.0, TickClock::kMaxTicks, 1}, {kTick, 1, 1}}},
                      TickCase{"TimeGoingBackwardsCountsAsNone", {{-1.0, 0, 1}, {kTick, 1, 1}}}),
    [](const auto& info) { return info.param.name; });

TEST(TickClock, WaitsForTheMomentOfTheNextTick) {
  TickClock clock;
  clock.Restart();
  clock.Advance(0);
  EXPECT_NEAR(clock.secondsToNextTick(), kTick, 1e-12);
  clock.Advance(0.025);  // half a tick ahead
  EXPECT_NEAR(clock.secondsToNextTick(), 1.5 * kTick, 1e-12);
  clock.Advance(clock.secondsToNextTick());
  EXPECT_FLOAT_EQ(clock.alpha(), 1);
  // After a pause the time that passed is not played.
  clock.Restart();
  EXPECT_EQ(clock.Advance(0), 1);
}

// Records, tick by tick, what a component sees of the input.
class InputLog final : public engine::Component {
 public:
  struct Seen {
    bool down, held, keyDown, keyHeld;
    float dx;
    bool drawn;
  };
  void Update() override {
    const engine::Input& in = object().world().input();
    seen.push_back({in.pointerDown(), in.pointerHeld(), in.KeyDown(engine::Key::Left),
                    in.KeyHeld(engine::Key::Left), in.pointerDelta().x, object().world().time().drawn});
  }
  std::vector<Seen> seen;
};

class TickedWorld : public testing_support::WorldTest {};

TEST_F(TickedWorld, AFrameRunsItsTicksAndDrawsOnlyTheLast) {
  world->Frame(1.0f / 60);
  std::vector<int64_t> drawnAt;
  world->SetRenderHook([&] { drawnAt.push_back(world->time().frameCount); });
  TickClock clock;
  clock.Restart();
  EXPECT_EQ(clock.RunFrame(*world, 0), 1);
  EXPECT_EQ(clock.RunFrame(*world, 0.05), 3);
  EXPECT_EQ(world->time().frameCount, 5);
  EXPECT_EQ(drawnAt, (std::vector<int64_t>{1, 4}));
  // Stopped early, the frame is not drawn.
  int ticks = 0;
  EXPECT_EQ(clock.RunFrame(*world, 0.05, [&] { return ++ticks == 2; }), 2);
  EXPECT_EQ(drawnAt.size(), 2u);
  // The picture of a frame is taken where real time stands.
  clock.RunFrame(*world, 0.025);
  EXPECT_FLOAT_EQ(world->interpolation().alpha(), 0.5f);
}

TEST_F(TickedWorld, InputOfADrawnFrameIsSeenOnceAndWhatIsHeldStaysHeld) {
  auto* log = engine::SceneObject::Create("log")->AddComponent<InputLog>();
  world->Frame(1.0f / 60);  // the log starts
  TickClock clock;
  clock.Restart();
  clock.RunFrame(*world, 0);
  log->seen.clear();
  engine::Input& in = world->input();
  in.Queue(engine::PointerEvent{engine::PointerEvent::Press, {100, 100}});
  in.Queue(engine::PointerEvent{engine::PointerEvent::Move, {130, 100}});
  in.Queue(engine::KeyEvent{engine::Key::Left, true});
  ASSERT_EQ(clock.RunFrame(*world, 0.05), 3);
  in.Queue(engine::PointerEvent{engine::PointerEvent::Move, {160, 100}});
  ASSERT_EQ(clock.RunFrame(*world, 0.05), 3);
  ASSERT_EQ(log->seen.size(), 6u);
  for (size_t i = 0; i < log->seen.size(); ++i) {
    const InputLog::Seen& s = log->seen[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.down, i == 0);
    EXPECT_EQ(s.keyDown, i == 0);
    EXPECT_TRUE(s.held);
    EXPECT_TRUE(s.keyHeld);
    // Each move counts in one tick, the first of its frame.
    EXPECT_FLOAT_EQ(s.dx, i == 0 || i == 3 ? 30.0f : 0.0f);
    EXPECT_EQ(s.drawn, i == 2 || i == 5);
  }
}

// A clock that moves on only when the runner waits, or when drawing takes time.
struct FakeClock {
  double now = 0;
  engine::PacedRunner::Clock clock() {
    return {[this] { return now; }, [this](double t) { now = std::max(now, t); }};
  }
};

TEST_F(TickedWorld, PacedRunnerKeepsTheGamesSpeedWhateverTheDrawingCosts) {
  for (const double drawSeconds : {0.0, 0.05, 0.2}) {
    SCOPED_TRACE(drawSeconds);
    FakeClock fake;
    int pictures = 0;
    world->SetRenderHook([&] {
      ++pictures;
      fake.now += drawSeconds;
    });
    const int64_t start = world->time().frameCount;
    engine::PacedRunner runner(fake.clock());
    EXPECT_EQ(runner.Run(*world, 600), 600);
    EXPECT_EQ(world->time().frameCount - start, 600);
    if (drawSeconds <= 0.05) {
      // Ten seconds of game in ten seconds of real time, drawn at 60 or 20 fps.
      EXPECT_NEAR(fake.now, 10.0, 0.06);
      EXPECT_NEAR(pictures, drawSeconds > 0 ? 200 : 600, 1);
    } else {
      // Five frames a second would need twelve ticks each, over the cap:
      // the game slows instead.
      EXPECT_EQ(pictures, 120);
      EXPECT_NEAR(fake.now, 24.0, 0.25);
    }
  }
}

}  // namespace
