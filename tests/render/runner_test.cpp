/*
 * Drives the view fitting, the screenshot runner and the desktop runner from outside and judges
 * them by return values, error texts and the state left in the world. The desktop tests push SDL
 * events from inside the tick callback, so the running loop picks them up as it would real ones,
 * and later ticks or handlers record what arrived. The event queue belongs to SDL and not to a
 * runner, so pushing needs no handle to the window. The outcome is checked after Run has returned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/image.h"
#include "engine/render/desktop_runner.h"
#include "engine/render/screenshot_runner.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

struct FitCase {
  int drawableWidth, drawableHeight;
  engine::DesktopRunner::View expected;
};

class FitViewTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitViewTest, KeepsThePortraitShapeCentredInTheWindow) {
  const FitCase c = GetParam();
  const auto v = engine::DesktopRunner::FitView(c.drawableWidth, c.drawableHeight);
  EXPECT_EQ(v.x, c.expected.x);
  EXPECT_EQ(v.y, c.expected.y);
  EXPECT_EQ(v.width, c.expected.width);
  EXPECT_EQ(v.height, c.expected.height);
}

// The view is the largest 720:1280 rectangle that fits, in whole pixels, with the spare room split
// evenly. For 1920 x 1080 the height limits: 1080 * 720 / 1280 = 607.5 gives 608, and (1920 - 608)
// / 2 = 656 is the left bar. For 720 x 1600 the width limits, leaving (1600 - 1280) / 2 = 160
// below and above. A 1 x 1 window would be 0.56 wide and must still get one pixel.
INSTANTIATE_TEST_SUITE_P(Windows, FitViewTest,
                         ::testing::Values(FitCase{720, 1280, {0, 0, 720, 1280}},      // the design size
                                           FitCase{1440, 2560, {0, 0, 1440, 2560}},    // high DPI
                                           FitCase{1920, 1080, {656, 0, 608, 1080}},   // landscape: bars left and right
                                           FitCase{720, 1600, {0, 160, 720, 1280}},    // tall: bars above and below
                                           FitCase{0, 1280, {0, 0, 0, 0}},             // minimised
                                           FitCase{1, 1, {0, 0, 1, 1}}));

class ScreenshotRunnerTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test processes running side by side from writing to the same picture.
    // Tests within one process share the name.
    path = (std::filesystem::temp_directory_path() / ("sinkhole-shot-" + std::to_string(::getpid()) + ".png")).string();
  }
  // One test asserts that no file exists at this path, so a picture must not outlive the test that
  // wrote it. Removing a file that was never written is no error.
  void TearDown() override { std::filesystem::remove(path); }
  std::string path;
};

TEST_F(ScreenshotRunnerTest, WritesTheAskedFrameAtTheDesignSizeAndStops) {
  engine::World world;
  SceneOptions o;
  o.blocks = 50;
  BuildTrackScene(o);
  // Frame 5 is asked for with room for 100, so a return value of 5 shows that the runner stopped
  // at the picture and not at the limit.
  engine::ScreenshotRunner runner(path, 5);
  EXPECT_EQ(runner.Run(world, 100), 5);
  ASSERT_TRUE(runner.written()) << runner.error();
  const auto img = engine::ReadPng(path);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 720);
  EXPECT_EQ(img->height, 1280);
  EXPECT_EQ(world.screen().width, 720);
  EXPECT_EQ(world.time().frameCount, 5);
}

TEST_F(ScreenshotRunnerTest, RunThatEndsEarlyWritesNothingAndSaysWhy) {
  engine::World world;
  engine::ScreenshotRunner runner(path, 50);
  // The limit of 10 comes before frame 50, so the run uses up its frames and the reason is found
  // only in error().
  EXPECT_EQ(runner.Run(world, 10), 10);
  EXPECT_FALSE(runner.written());
  EXPECT_NE(runner.error().find("before frame 50"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ScreenshotRunnerTest, UnwritablePathIsReported) {
  engine::World world;
  engine::ScreenshotRunner runner("/nonexistent-folder/shot.png", 1);
  // Frame 1 is asked for so that the write is tried at once. A failed write shows in written() and
  // error(); the returned count is not looked at.
  runner.Run(world);
  EXPECT_FALSE(runner.written());
  EXPECT_NE(runner.error().find("cannot write"), std::string::npos);
}

// The window runner on SDL's offscreen driver, fed with SDL events as the
// desktop would send them.
class DesktopRunnerTest : public ::testing::Test {
 public:
  // SDL copies the event into its queue, so the address of a parameter is good enough.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union whose type says which member is read, so a move fills motion and a
    // press or release fills button. Both count y from the top of the window.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
  }
  static SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  engine::World world;
};

TEST_F(DesktopRunnerTest, MouseIsTheFingerInViewPixelsFromTheBottomLeftAndEscIsBack) {
  engine::DesktopRunner runner;
  int tick = 0, presses = 0;
  engine::Vec2 pressedAt{-1, -1};
  bool back = false, escape = false;
  // However the ticks fall into drawn frames, the press is seen by one tick.
  const int64_t ran = runner.Run(world, 12, [&] {
    // Both events go in during the same tick, because the keys are sampled only in the tick that
    // sees the press. Were they delivered in different ticks, back and escape could stay false.
    if (++tick == 1) {
      Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
      Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    }
    const engine::Input& in = world.input();
    if (in.pointerDown()) {
      ++presses;
      pressedAt = in.pointerPosition();
      back = in.KeyDown(engine::Key::Back);
      escape = in.KeyDown(engine::Key::Escape);
    }
    return false;
  });
  ASSERT_TRUE(runner.error().empty()) << runner.error();
  EXPECT_EQ(ran, 12);
  EXPECT_EQ(presses, 1);
  // No button release is ever pushed, so the pointer must still be down when the run ends.
  EXPECT_TRUE(world.input().pointerHeld());
  const engine::Screen& screen = world.screen();
  EXPECT_GT(screen.height, screen.width);
  EXPECT_NEAR(static_cast<float>(screen.width) / static_cast<float>(screen.height), 720.0f / 1280.0f, 0.01f);
  // The offscreen window is exactly the view: no bars, no high-DPI scaling.
  EXPECT_FLOAT_EQ(pressedAt.x, 10);
  // SDL's y of 20 from the top becomes height - 20 from the bottom; in a view 1280 high that is
  // 1260.
  EXPECT_FLOAT_EQ(pressedAt.y, static_cast<float>(screen.height - 20));
  EXPECT_TRUE(back);
  EXPECT_TRUE(escape);
}

TEST_F(DesktopRunnerTest, CloseRequestGoesToTheHandlerWhenThereIsOne) {
  // Both passes drive the same world. The second still expects 10, so Run has to count its own
  // ticks and not the world's total.
  for (const bool handled : {false, true}) {
    engine::DesktopRunner runner;
    int asked = 0;
    if (handled) runner.SetCloseHandler([&] { ++asked; });
    int frame = 0;
    const int64_t ran = runner.Run(world, 10, [&] {
      if (++frame == 2) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Push(quit);
      }
      return false;
    });
    EXPECT_EQ(asked, handled ? 1 : 0);
    if (handled) {
      EXPECT_EQ(ran, 10);
    } else {
      // The quit ends the run at the end of the drawn frame that held tick 2.
      EXPECT_GE(ran, 2);
      // At worst tick 2 is the first of a drawn frame holding kMaxTicks ticks. That frame ends
      // with tick kMaxTicks + 1, just under this bound.
      EXPECT_LT(ran, 2 + engine::TickClock::kMaxTicks);
    }
  }
}

TEST_F(DesktopRunnerTest, LosingFocusPausesTheWorldUntilFocusReturns) {
  engine::DesktopRunner runner;
  std::vector<bool> pauses, focus;
  runner.SetPauseHandler([&](bool p) {
    pauses.push_back(p);
    // Nothing else gives the focus back in this test, so without this push the paused runner would
    // go on waiting.
    if (p) Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  });
  runner.SetFocusHandler([&](bool f) { focus.push_back(f); });
  int frame = 0;
  int64_t framesAtPause = -1;
  runner.Run(world, 6, [&] {
    ++frame;
    if (frame == 2) {
      focus.clear();  // a window manager may have said "focused" at the start
      Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    }
    if (frame == 3) {
      // The paused runner waited; frame 3 came only after focus returned.
      framesAtPause = world.time().frameCount;
    }
    return false;
  });
  // Focus comes back while paused: pushed from the pause handler.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  // The world's frame count keeps step with the ticks: the third tick reads 3, so the time spent
  // paused added no frames.
  EXPECT_EQ(framesAtPause, 3);
}

}  // namespace
}  // namespace render_test
