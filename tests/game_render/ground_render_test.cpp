// What lies on the ground, drawn: the hole's opening cuts everything at
// ground level as it cuts the ground, and the signboard's words drop with
// its board. Checks go by the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "game/holes/follow_camera.h"
#include "game/level/paizi.h"
#include "game/screens_fixture.h"
#include "game_render/drawn_game.h"
#include "presentation/widgets/widget_access.h"

namespace {

using engine::Vec3;
using game_render_test::Rgb;

class GroundRenderTest : public game_render_test::Drawn<testing_support::ScreensTest> {
 public:
  // Where a point of the world lands in the picture (x, y from the top left).
  std::pair<int, int> Pixel(const Vec3& at) {
    engine::Camera* camera = world->FindFirst<sinkhole::FollowCamera>()->SceneCamera();
    EXPECT_TRUE(camera);
    const Vec3 s = camera->WorldToScreenPoint(at);
    return {static_cast<int>(std::lround(s.x)), kHeight - static_cast<int>(std::lround(s.y))};
  }
  engine::HoleOpening& Opening() { return *hole()->object().GetComponentInChildren<engine::HoleOpening>(); }
  // Ground points inside the opening, out to `share` of its radius, whose
  // pixels are bright: nothing bright lies in the dark pit below them.
  int BrightInsideOpening(const engine::Bitmap& img, float share = 0.8f) {
    const Vec3 centre = hole()->transform().position();
    const float r = Opening().worldRadius() * share;
    int bright = 0;
    for (float x = -r; x <= r; x += 0.25f) {
      for (float z = -r; z <= r; z += 0.25f) {
        if (x * x + z * z > r * r) continue;
        const auto [px, py] = Pixel(centre + Vec3(x, 0, z));
        bright += At(img, px, py).luma() > 110;
      }
    }
    return bright;
  }
};

TEST_F(GroundRenderTest, TheShopsStageDoesNotShowInThePitAtALevelStart) {
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  // Off the start, where the opening lies over the stage's ring below the ground.
  while (hole()->transform().position().z < 3) Frames(1);
  const engine::Bitmap img = Draw("ground_level_start");
  const auto [hx, hy] = Pixel(hole()->transform().position());
  EXPECT_LT(MeanLuma(img, hx - 20, hy - 10, 40, 20), 50) << "the pit is there";
  EXPECT_EQ(BrightInsideOpening(img), 0);
}

TEST_F(GroundRenderTest, TheFinishLinesTilesAreCutByTheOpeningAndItsRimLiesOverThem) {
  BootToMenu();
  StartFromMenu();
  const float end = map().TrEndPoint->transform().position().z;
  // On the line's second row of tiles, which alternate white (even x from 2
  // on) and dark.
  hole()->transform().SetPosition({0, 0, end + 1});
  Frames(1);
  const engine::Bitmap img = Draw("ground_finish_line");
  EXPECT_EQ(BrightInsideOpening(img), 0);
  const auto [tx, ty] = Pixel({6, 0, end + 1});
  EXPECT_GT(At(img, tx, ty).luma(), 200) << "a white tile beside the opening";
  // The rim shows its skin's blue where it crosses the tiles, on both sides.
  const float rimAt = Opening().worldRadius() + Opening().worldRimWidth() / 2;
  for (const float x : {rimAt, -rimAt}) {
    const auto [rx, ry] = Pixel({x, 0, end + 1});
    const Rgb c = At(img, rx, ry);
    EXPECT_GT(c.b, c.r + 60) << x << ": " << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(GroundRenderTest, ATrailsMarksLieOnTheGroundBehindTheHoleNotOverItsPit) {
  std::ofstream(SavePath()) << R"({"CurSkinId":19,"SkinList":[19]})";  // leaves a trail of stars
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  while (hole()->transform().position().z < 7.5f) Frames(1);
  const engine::Bitmap img = Draw("ground_trail");
  EXPECT_EQ(BrightInsideOpening(img), 0);
  // Behind the hole, clear of its rim and knobs, the marks tint the ground green.
  const Vec3 centre = hole()->transform().position();
  const auto [left, top] = Pixel(centre + Vec3(-3, 0, -5.2f));
  const auto [right, bottom] = Pixel(centre + Vec3(3, 0, -12));
  EXPECT_GT(Count(img, left, top, right - left, bottom - top, [](const Rgb& c) { return c.g > c.r + 15; }),
            40);
}

TEST_F(GroundRenderTest, TheRatingDropsWithTheBoard) {
  std::ofstream(SavePath()) << R"({"Level":23})";
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  sinkhole::Paizi* board = map().TrPaizis->child(0)->GetComponent<sinkhole::Paizi>();
  hole()->Score = board->SumScore;  // a perfect segment
  hole()->transform().SetPosition({0, 0, board->transform().position().z - 8.5f});
  Frames(5);
  ASSERT_TRUE(board->IsResult);
  ASSERT_EQ(sinkhole::GetLabelText(*board->TongguanLab), "Perfect");

  // The rating's pale yellow glyphs in the scene between the HUD's bars, and
  // how far down the picture they are on average.
  const auto words = [](const engine::Bitmap& img) {
    int n = 0;
    long rows = 0;
    for (int y = 200; y < 1050; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = At(img, x, y);
        if (std::abs(c.r - 255) + std::abs(c.g - 224) + std::abs(c.b - 102) < 40) ++n, rows += y;
      }
    }
    return std::pair<int, float>{n, n ? static_cast<float>(rows) / static_cast<float>(n) : 0.0f};
  };
  const auto boardRow = [&] { return Pixel(board->TrHeiban->transform().position()).second; };

  Seconds(0.3);
  const auto [upCount, upRow] = words(Draw("ground_rating_up"));
  ASSERT_GT(upCount, 300) << "the rating is written on the board";
  EXPECT_NEAR(upRow, boardRow(), 25);

  Seconds(0.5);  // halfway down
  const auto [midCount, midRow] = words(Draw("ground_rating_dropping"));
  ASSERT_GT(midCount, 150);
  EXPECT_GT(midRow, upRow + 40) << "lower in the picture";
  EXPECT_NEAR(midRow, boardRow(), 25) << "on the board";

  Seconds(0.3);  // the board has gone below the ground
  ASSERT_LT(board->TrHeiban->transform().position().y, -11);
  EXPECT_LT(words(Draw("ground_rating_dropped")).first, 10) << "nothing left in the air";
}

}  // namespace
