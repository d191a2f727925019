#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "arena_match_fixture.h"
#include "engine/input/input.h"
#include "engine/time/paced_runner.h"
#include "engine/time/tick_clock.h"
#include "game/match/arena_run.h"

namespace {

using sinkhole::ArenaKind;
using testing_support::ArenaMatchTest;

// Arena matches played as a window plays them, frames timed by a clock of
// the test's own.
class ArenaPaced : public ArenaMatchTest {
 protected:
  void Restart() {
    world.reset();
    ResetStatics();
    Reset();
    engine::Random::Seed(12345);
  }
  // What `play` returns, played in a process of its own: a match leaves
  // class-wide state behind that the next one in the same process would feel.
  static std::string InChild(const std::function<std::string()>& play) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const std::string out = play();
      const ssize_t written = write(pipeEnds[1], out.data(), out.size());
      _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "the match's process failed";
  }
  // A short royale played by the bot behind its screens, headless (fps 0)
  // or at `fps` drawn frames a second; its report, or why there is none.
  std::string PlayRoyale(int fps) {
    return InChild([&] { return PlayRoyaleHere(fps); });
  }
  std::string PlayRoyaleHere(int fps) {
    Boot();
    director();
    auto* run = engine::SceneObject::Create("[ArenaRun]")->AddComponent<sinkhole::ArenaRun>();
    run->kind = ArenaKind::Royale;
    run->useBot = true;
    run->withScreens = true;
    engine::Ref<sinkhole::ArenaRun> ref(run);
    // Behind its screens the run stays on the result; the match is over.
    const auto done = [&] { return director().phase() == sinkhole::ArenaDirector::Phase::Over; };
    const int64_t limit = static_cast<int64_t>((kSeconds + 10) * 60);
    if (fps == 0) {
      engine::HeadlessRunner().Run(*world, limit, done);
    } else {
      double now = 0;
      world->SetRenderHook([&] { now += 1.0 / fps; });
      engine::PacedRunner({[&] { return now; }, [&](double t) { now = std::max(now, t); }})
          .Run(*world, limit, done);
      world->SetRenderHook({});
    }
    return done() ? ref->ReportJson() : "the match did not end";
  }
  // How far the player's hole goes in one second of real time at `fps`
  // with a thumb holding the stick to the right.
  engine::Vec3 SecondOnTheStick(int fps) {
    Restart();
    BootToMenu();
    director();
    EXPECT_TRUE(Tap("Btn_Arena", Menu()));
    EXPECT_TRUE(Tap("Btn_Classic", Menu()->GetChildPanel<sinkhole::UiArenaModePanel>()));
    Seconds(4);  // the countdown
    EXPECT_TRUE(sinkhole::CommonData::GameStart);
    sinkhole::Player* player = sinkhole::PlayerPool::Player();
    engine::TickClock clock;
    clock.Restart();
    clock.RunFrame(*world, 0);
    // The thumb goes down in one drawn frame and pushes in the next.
    using engine::PointerEvent;
    world->input().Queue(PointerEvent{PointerEvent::Press, {360, 300}});
    clock.RunFrame(*world, 1.0 / fps);
    world->input().Queue(PointerEvent{PointerEvent::Move, {460, 300}});
    clock.RunFrame(*world, 1.0 / fps);
    const engine::Vec3 start = player->transform().position();
    for (int frame = 0; frame < fps; ++frame) clock.RunFrame(*world, 1.0 / fps);
    return player->transform().position() - start;
  }
};

TEST_F(ArenaPaced, ARoyaleDrawnAtTwentyFramesASecondPlaysAsHeadless) {
  const std::string headless = PlayRoyale(0);
  EXPECT_NE(headless.find("\"ranking\""), std::string::npos) << headless;
  EXPECT_EQ(PlayRoyale(20), headless);
}

TEST_F(ArenaPaced, TheStickMovesTheHoleAsFarInASecondAtTwentyFramesAsAtSixty) {
  const engine::Vec3 sixty = SecondOnTheStick(60);
  const engine::Vec3 twenty = SecondOnTheStick(20);
  EXPECT_GT(sixty.x, 5);
  EXPECT_NEAR(twenty.x, sixty.x, 1e-3);
  EXPECT_NEAR(twenty.z, sixty.z, 1e-3);
}

}  // namespace
