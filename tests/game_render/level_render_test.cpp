// The real game drawn: a level in progress behind the play screen, as a
// player sees it. Checks go by properties of the picture, not by bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/image.h"
#include "engine/render/offscreen.h"
#include "engine/scene/camera.h"
#include "engine/scene/render_components.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_panel.h"
#include "game/game_fixture.h"
#include "game/holes/follow_camera.h"
#include "game/match/level_run.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game_render/drawn_game.h"
#include "presentation/effects/s_camera_transparent.h"

namespace {

using game_render_test::Rgb;

class LevelRenderTest : public game_render_test::Drawn<testing_support::GameTest> {
 public:
  // Level 45 started from the menu's start button and a first touch; the
  // hole runs straight ahead for `frames` frames.
  void Play(int frames, bool bot = false) {
    world = std::make_unique<engine::World>();
    sinkhole::BootGame(*world);
    run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = 45;
    run->withScreens = true;
    run->useBot = bot;
    for (int i = 0; i < 30 && run->startFrame < 0; ++i) Frames(1);
    ASSERT_GE(run->startFrame, 0) << "the level did not start";
    Frames(frames);
    ASSERT_TRUE(hole());
  }

  engine::Camera& camera() {
    engine::Camera* c = world->FindFirst<sinkhole::FollowCamera>()->SceneCamera();
    EXPECT_TRUE(c);
    return *c;
  }

  // Where a point of the world lands in the picture (x, y from the top left).
  std::pair<int, int> Pixel(const engine::Vec3& at) {
    const engine::Vec3 s = camera().WorldToScreenPoint(at);
    return {static_cast<int>(s.x), kHeight - static_cast<int>(s.y)};
  }

  sinkhole::UiGKPlayPanel* playScreen() {
    vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
    return win ? win->GetChildPanel<sinkhole::UiGKPlayPanel>() : nullptr;
  }

  sinkhole::LevelRun* run = nullptr;
};

TEST_F(LevelRenderTest, LevelInProgressShowsTheTrackTheOpeningAndTheHud) {
  Play(120);
  const engine::Bitmap img = Draw("level_in_progress");
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);

  // Not blank: a bright picture with many colours in it.
  EXPECT_GT(MeanLuma(img, 0, 0, 720, 1280), 120);
  EXPECT_GT(Count(img, 0, 0, 720, 1280, [](const Rgb& c) { return c.luma() < 60; }), 2000);
  EXPECT_GT(Count(img, 0, 0, 720, 1280, [](const Rgb& c) { return c.chroma() > 60; }), 5000);

  // The opening: dark in the middle, where the ground would be bright.
  const auto [hx, hy] = Pixel(hole()->object().transform().position());
  ASSERT_TRUE(hx > 100 && hx < 620 && hy > 300 && hy < 1100) << hx << "," << hy;
  EXPECT_LT(MeanLuma(img, hx - 20, hy - 10, 40, 20), 50);
  const float r = hole()->HoleRadius * hole()->object().transform().localScale().x;
  const auto [gx, gy] = Pixel(hole()->object().transform().position() + engine::Vec3(0, 0, -2.5f * r));
  EXPECT_GT(MeanLuma(img, gx - 20, gy - 5, 40, 10), 150) << "the ground in front of the hole";

  // The level numbers are written inside their labels' rectangles.
  sinkhole::UiGKPlayPanel* screen = playScreen();
  ASSERT_TRUE(screen);
  for (engine::Text* label : {screen->CurLab.get(), screen->NextLab.get()}) {
    ASSERT_TRUE(label);
    SCOPED_TRACE(label->text);
    const auto [x, y, w, h] = Box(*label);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    const int white = Count(img, x, y, w, h, [](const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; });
    EXPECT_GT(white, 150);
    EXPECT_LT(white, w * h / 2) << "glyphs, not a white box";
  }
}

TEST_F(LevelRenderTest, ReviveGreyTurnsTheSceneGrey) {
  Play(60);
  // The middle of the screen, between the HUD's bars, is scene but for the
  // floating scores, which are UI and keep their colour.
  const auto colouredShare = [](const engine::Bitmap& img) {
    const int n = Count(img, 60, 300, 600, 700, [](const Rgb& c) { return c.chroma() > 24; });
    return static_cast<float>(n) / (600.0f * 700.0f);
  };
  const engine::Bitmap colour = Draw("level_colour");
  EXPECT_GT(colouredShare(colour), 0.5f);
  sinkhole::FollowCamera::ActiveCameraGrey(true);
  Frames(1);
  const engine::Bitmap grey = Draw("level_grey");
  EXPECT_LT(colouredShare(grey), 0.03f);
  EXPECT_GT(MeanLuma(grey, 60, 300, 600, 700), 100) << "grey, not black";
  // The HUD above the scene keeps its colours: the level's orange badge.
  const auto [x, y, w, h] = Box(*playScreen()->CurLab);
  EXPECT_GT(MeanChroma(grey, x, y, w, h), 60);
  sinkhole::FollowCamera::ActiveCameraGrey(false);
  Frames(1);
  EXPECT_GT(colouredShare(Draw("level_colour_again")), 0.5f);
}

TEST_F(LevelRenderTest, BuildingBetweenCameraAndHoleIsFaded) {
  Play(30);
  const engine::Vec3 holeAt = hole()->object().transform().position();
  const engine::Vec3 cameraAt = camera().transform().position();
  // A tall red building halfway along the line of sight.
  engine::SceneObject* building = engine::SceneObject::Create("Tower");
  building->transform().SetPosition(holeAt + (cameraAt - holeAt) * 0.45f);
  building->transform().SetLocalScale({4, 4, 4});
  building->AddComponent<engine::BoxCollider>();
  auto* paint = building->AddComponent<engine::MeshRenderer>();
  paint->material.color = {0.95f, 0.1f, 0.1f, 1};
  const auto red = [](const Rgb& c) { return c.r > 120 && c.r > 3 * std::max(c.g, c.b); };
  const auto [hx, hy] = Pixel(holeAt);

  // Without the fader the building hides the hole: this is what the test
  // would see if fading broke.
  auto* fader = camera().object().GetComponent<sinkhole::SCameraTransparent>();
  ASSERT_TRUE(fader) << "the game's camera fades what is in the way";
  fader->SetEnabled(false);
  world->Frame(0);
  const engine::Bitmap hidden = Draw("building_opaque");
  ASSERT_GT(Count(hidden, hx - 20, hy - 20, 40, 40, red), 1500);

  fader->SetEnabled(true);
  world->Frame(0);
  const engine::Bitmap faded = Draw("building_faded");
  EXPECT_EQ(paint->material.shader, "Legacy Shaders/Transparent/Diffuse");
  EXPECT_EQ(Count(faded, hx - 20, hy - 20, 40, 40, red), 0);
  EXPECT_LT(MeanLuma(faded, hx - 20, hy - 10, 40, 20), MeanLuma(hidden, hx - 20, hy - 10, 40, 20) - 30)
      << "the dark opening shows through";

  // Moved out of the way, it is drawn in its own colour again.
  building->transform().SetPosition(holeAt + engine::Vec3(30, 0, 10));
  world->Frame(0);
  EXPECT_EQ(paint->material.color, (engine::Color{0.95f, 0.1f, 0.1f, 1}));
  EXPECT_EQ(paint->material.shader, "Mobile/Diffuse");
}

// Level 45 runs through a segment of each pool; the steering bot plays it.
// Each pool's blocks are drawn in the pool's own colours: warm ones on the
// simple segment, greens and blues on the middle one, jewels of both kinds
// on the big one.
TEST_F(LevelRenderTest, EachPoolIsDrawnInItsOwnColours) {
  Play(0, true);
  struct Shot {
    const char* name;
    float z;  // the hole's z when the picture is taken
  };
  const auto warm = [](const Rgb& c) { return c.chroma() > 60 && c.r > c.b + 40 && c.r >= c.g; };
  const auto cool = [](const Rgb& c) { return c.chroma() > 60 && (c.g > c.r + 30 || c.b > c.r + 30); };
  std::vector<std::array<int, 2>> counts;
  for (const Shot& shot : {Shot{"pool_simple", 40}, Shot{"pool_middle", 120}, Shot{"pool_big", 200}}) {
    for (int i = 0; i < 60 * 60 && hole() && hole()->object().transform().position().z < shot.z; ++i) Frames(1);
    ASSERT_TRUE(hole()) << shot.name;
    const engine::Bitmap img = Draw(shot.name);
    // The track ahead of the hole, past its rim and the floating scores,
    // inside the track's edges at the far end (the coloured side strips lie
    // outside).
    const engine::Vec3 at = hole()->object().transform().position();
    const auto [x0, y0] = Pixel({-10, 0, at.z + 30});
    const int w = Pixel({10, 0, at.z + 30}).first - x0, h = Pixel({0, 0, at.z + 10}).second - y0;
    ASSERT_GT(w, 100) << shot.name;
    ASSERT_GT(h, 50) << shot.name;
    counts.push_back({Count(img, x0, y0, w, h, warm), Count(img, x0, y0, w, h, cool)});
  }
  const auto& simple = counts[0];
  const auto& middle = counts[1];
  const auto& big = counts[2];
  EXPECT_GT(simple[0], 3000) << "the simple segment's blocks";
  EXPECT_GT(simple[0], 4 * simple[1]) << "warm, not cool";
  EXPECT_GT(middle[1], 3000) << "the middle segment's blocks";
  EXPECT_GT(middle[1], 2.5 * middle[0]) << "cool, not warm";
  EXPECT_GT(big[0], 1500) << "the big segment's pinks and corals";
  EXPECT_GT(big[1], 1500) << "the big segment's blues";
}

}  // namespace
