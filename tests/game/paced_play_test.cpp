#include <functional>
#include <string>

#include "engine/input/input.h"
#include "engine/time/paced_runner.h"
#include "engine/time/tick_clock.h"
#include "game/match/level_run.h"
#include "screens_fixture.h"

namespace {

using testing_support::ScreensTest;

// The game played as a window plays it: drawn frames that each take
// `frameSeconds` of a clock of the test's own, so that the run repeats.
class PacedPlay : public ScreensTest {
 protected:
  struct Played {
    std::string report;
    int64_t endTick = 0;
  };
  // Level `level` played by the bot from start-up to its end, headless (a
  // frame per tick) or at `fps` drawn frames a second.
  Played PlayLevel(int level, int fps) {
    world.reset();
    ResetStatics();
    engine::Random::Seed(12345);
    Boot();
    auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = level;
    run->useBot = true;
    run->withScreens = true;
    engine::Ref<sinkhole::LevelRun> ref(run);
    const auto done = [&] { return ref->done; };
    if (fps == 0) {
      engine::HeadlessRunner().Run(*world, 60 * 60 * 5, done);
    } else {
      double now = 0;
      world->SetRenderHook([&] { now += 1.0 / fps; });
      engine::PacedRunner({[&] { return now; }, [&](double t) { now = std::max(now, t); }})
          .Run(*world, 60 * 60 * 5, done);
      world->SetRenderHook({});
    }
    EXPECT_TRUE(ref->done);
    return {ref->ReportJson(), ref->startFrame + ref->frames};
  }

  // Where the level hole goes in one second of real time at `fps`, from
  // its start, with `input` given in the first drawn frame and held.
  engine::Vec3 SecondOfLevel(int fps, const std::function<void(engine::Input&)>& input) {
    world.reset();
    ResetStatics();
    BootToMenu();
    StartFromMenu();
    const engine::Vec3 start = hole()->transform().position();
    engine::TickClock clock;
    clock.Restart();
    clock.RunFrame(*world, 0);
    input(world->input());
    for (int frame = 0; frame < fps; ++frame) clock.RunFrame(*world, 1.0 / fps);
    return hole()->transform().position() - start;
  }
};

TEST_F(PacedPlay, ALevelDrawnAtTwentyFramesASecondEndsOnTheSameTickAsHeadless) {
  const Played headless = PlayLevel(7, 0);
  const Played slow = PlayLevel(7, 20);
  const Played sixty = PlayLevel(7, 60);
  EXPECT_NE(headless.report.find("\"won\":true"), std::string::npos) << headless.report;
  EXPECT_EQ(slow.report, headless.report);
  EXPECT_EQ(slow.endTick, headless.endTick);
  EXPECT_EQ(sixty.report, headless.report);
  EXPECT_EQ(sixty.endTick, headless.endTick);
}

TEST_F(PacedPlay, TheHoleMovesAsFarInASecondAtTwentyFramesAsAtSixty) {
  using engine::PointerEvent;
  const auto drag = [](engine::Input& in) {
    in.Queue(PointerEvent{PointerEvent::Press, {360, 520}});
    in.Queue(PointerEvent{PointerEvent::Move, {360, 532}});
    in.Queue(PointerEvent{PointerEvent::Move, {400, 532}});
  };
  const auto key = [](engine::Input& in) { in.Queue(engine::KeyEvent{engine::Key::Right, true}); };
  using Input = std::function<void(engine::Input&)>;
  for (const auto& [name, input] : {std::pair<const char*, Input>{"drag", drag}, {"key", key}}) {
    SCOPED_TRACE(name);
    const engine::Vec3 sixty = SecondOfLevel(60, input);
    const engine::Vec3 twenty = SecondOfLevel(20, input);
    EXPECT_GT(sixty.x, 1);                                          // steered to the right
    EXPECT_GT(sixty.z, 59 * sinkhole::CommonData::GKSpeed - 1e-3);  // at the game's speed
    EXPECT_NEAR(twenty.x, sixty.x, 1e-3);
    EXPECT_NEAR(twenty.z, sixty.z, 1e-3);
  }
}

TEST_F(PacedPlay, ARevivedHoleIsDrawnWhereItComesBackNotSlidingThere) {
  BootToMenu();
  StartFromMenu();
  world->interpolation().SetTracking(true);
  Frames(1);
  sinkhole::GKPlayer* h = hole();
  const engine::Vec3 back = h->transform().position() - engine::Vec3(0, 0, 70);
  h->FuhuoHandler(back);
  world->interpolation().SetAlpha(0.5f);
  engine::Vec3 drawn{};
  world->SetRenderHook([&] { drawn = engine::Vec3(h->transform().drawn().toWorld[3]); });
  Frames(1);
  world->SetRenderHook({});
  EXPECT_NEAR(drawn.z, back.z, 1e-3);
}

}  // namespace
