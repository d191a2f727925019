/*
 * Runs scene components in a test world, advancing it by frames and checking what they leave
 * behind: a moved transform, a drawn label, a toggled counter or a finished scene load. The
 * fixtures save the static settings they change and put them back in TearDown, since those outlive
 * each test's world. Labels and log lines are caught by small recorders instead of being read from
 * a screen or a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/time/tick_clock.h"
#include "framework/core/log.h"
#include "framework/core/singleton.h"
#include "framework/ui/ui_manager.h"
#include "presentation/scenes/s_bang_screen_adaptive.h"
#include "presentation/scenes/s_scene_manager.h"
#include "presentation/scenes/show_fps.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;

// One screen: its size in pixels, the UI reference size set for it and where the element must end
// up.
struct NotchCase {
  int width, height;
  engine::Vec2 reference;
  engine::Vec3 expected;  // the element's local position after start, from (10, 20, 0)
};

class NotchTest : public testing_support::WorldTest, public ::testing::WithParamInterface<NotchCase> {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // FixedSize is static, so without this copy one case's reference size would leak into the
    // tests that follow.
    saved = vorn::UiManager::FixedSize;
  }
  void TearDown() override {
    vorn::UiManager::FixedSize = saved;
    WorldTest::TearDown();
  }
  engine::Vec2 saved;
};

TEST_P(NotchTest, ShiftsOnlyOnScreensLongerThanOnePointEight) {
  const NotchCase c = GetParam();
  world->screen().width = c.width;
  world->screen().height = c.height;
  vorn::UiManager::FixedSize = c.reference;
  SceneObject* o = SceneObject::Create("TrTop");
  o->transform().SetLocalPosition({10, 20, 0});
  // Added after the screen, the reference size and the position are set, so the component's start
  // in the next frame sees all three.
  o->AddComponent<sinkhole::SBangScreenAdaptive>();
  Frames(1);
  const engine::Vec3 p = o->transform().localPosition();
  EXPECT_NEAR(p.x, c.expected.x, 1e-3);
  EXPECT_NEAR(p.y, c.expected.y, 1e-3);
}

// Both orientations have a case above the limit and one below it; the 1000 by 1800 case pins the
// limit itself as not shifting.
INSTANTIATE_TEST_SUITE_P(Screens, NotchTest,
                         ::testing::Values(NotchCase{1080, 2160, {720, 1440}, {10, -44, 0}},   // 2.0: down 64
                                           NotchCase{1080, 1920, {720, 1280}, {10, 20, 0}},    // 1.78: stays
                                           NotchCase{1000, 1800, {720, 1296}, {10, 20, 0}},    // exactly 1.8: stays
                                           NotchCase{2160, 1080, {1440, 720}, {74, 20, 0}},    // landscape 2.0: right 64
                                           NotchCase{1920, 1080, {2275, 1280}, {10, 20, 0}}));

class ShowFpsTest : public testing_support::WorldTest {
 public:
  // Stands in for the screen's GUI and keeps the arguments of the latest Label call, overwriting
  // those before.
  struct Labels final : engine::Gui {
    void Label(const engine::Rect& r, std::string_view text, const engine::Color& c, int size) override {
      rect = r;
      last = std::string(text);
      color = c;
      fontSize = size;
    }
    engine::Rect rect;
    std::string last;
    engine::Color color;
    int fontSize = 0;
  };
};

TEST_F(ShowFpsTest, ReadsZeroUntilTheFirstHalfSecondThenTheRateInTheTopRightCorner) {
  auto* fps = SceneObject::Create("Fps")->AddComponent<sinkhole::ShowFPS>();
  Labels gui;
  // 29 ticks of 1/60 s make 0.483 s, just short of the first half second; the 3 more below make
  // 0.533 s, just past it.
  Frames(29);
  fps->OnGUI(gui);
  EXPECT_EQ(gui.last, "FPS: 0");
  Frames(3);
  fps->OnGUI(gui);
  EXPECT_NEAR(fps->m_FPS, 60.0f, 0.5f);
  // Searching back from position 0 can match only at the very start, so this is a prefix check. It
  // must stop the test on failure, as the number is parsed from the sixth character on.
  ASSERT_EQ(gui.last.rfind("FPS: ", 0), 0u) << gui.last;
  EXPECT_NEAR(std::stof(gui.last.substr(5)), 60.0f, 0.5f) << gui.last;
  // The whole label on the 720-pixel screen, 10 pixels in from its right edge.
  EXPECT_EQ(gui.rect, (engine::Rect{510, 10, 200, 60}));
  EXPECT_EQ(gui.color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(gui.fontSize, 16);
}

TEST_F(ShowFpsTest, CountsThePicturesAWindowDrawsNotItsTicks) {
  auto* fps = SceneObject::Create("Fps")->AddComponent<sinkhole::ShowFPS>();
  engine::TickClock clock;
  clock.Restart();
  clock.RunFrame(*world, 0);
  // 40 pictures over 2 s give 20 a second, while the 120 ticks in the same time would read as 60.
  for (int i = 0; i < 40; ++i) clock.RunFrame(*world, 0.05);  // three ticks a picture
  EXPECT_NEAR(fps->m_FPS, 20.0f, 1.0f);
}

TEST_F(ShowFpsTest, F3ShowsAndHidesTheCounter) {
  sinkhole::ShowFPS::InstallToggleKey();
  // Down and up each get a frame of their own, so every call is a complete key press.
  const auto press = [&] {
    world->input().Queue(engine::KeyEvent{engine::Key::F3, true});
    Frames(1);
    world->input().Queue(engine::KeyEvent{engine::Key::F3, false});
    Frames(1);
  };
  // Installing the key creates no counter; the first press does.
  EXPECT_TRUE(world->FindAll<sinkhole::ShowFPS>(true).empty());
  press();
  auto all = world->FindAll<sinkhole::ShowFPS>(true);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0]->enabled());
  press();
  EXPECT_FALSE(all[0]->enabled());
  press();
  EXPECT_TRUE(all[0]->enabled());
  // Later presses switch the same component off and on, so a second counter never piles up.
  EXPECT_EQ(world->FindAll<sinkhole::ShowFPS>(true).size(), 1u);
}

class SceneManagerTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // The sink holds this fixture's address, so TearDown removes it before anything else.
    sink = engine::AddLogSink([this](engine::LogSeverity, std::string_view line) { lines.emplace_back(line); });
    savedOpen = vorn::Log::IsOpen;
    savedCritical = vorn::Log::IsCritical;
    vorn::Log::IsOpen = vorn::Log::IsCritical = true;
    // Builds a single object named after the scene, which lets a test tell from the world alone
    // which scene is in.
    world->SetSceneBuilder([](engine::World&, const std::string& name) { SceneObject::Create("Root of " + name); });
  }
  void TearDown() override {
    engine::RemoveLogSink(sink);
    vorn::Log::IsOpen = savedOpen;
    vorn::Log::IsCritical = savedCritical;
    WorldTest::TearDown();
  }
  bool savedOpen = true, savedCritical = true;
  int sink = 0;
  std::vector<std::string> lines;
};

TEST_F(SceneManagerTest, ReportsOnceTheSceneIsInAndNotBefore) {
  SceneObject::Create("Old");
  int finished = 0;
  bool sceneThereWhenReported = false;
  // The world is looked at inside the callback, since checking afterwards couldn't show that the
  // new scene was in and the old one gone when the report came.
  sinkhole::SSceneManager::LoadSceneAsync("city", [&] {
    ++finished;
    sceneThereWhenReported = world->Find("Root of city") && !world->Find("Old");
  });
  // The call itself must not report; that waits for later frames.
  EXPECT_EQ(finished, 0);
  Frames(1);
  EXPECT_EQ(world->sceneName(), "city");
  // Further frames give a late report time to come and would also expose a repeated one.
  Frames(3);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(sceneThereWhenReported);
  bool logged = false;
  for (const std::string& l : lines) logged |= l.find("Load Scene Async Finish: city") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
