// Every screen of the game drawn over the scene as a player sees it. Each
// picture is also written to $SINKHOLE_RENDER_OUT (when set) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/image.h"
#include "engine/render/offscreen.h"
#include "engine/scene/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "game/holes/follow_camera.h"
#include "game/level/gk_map_tool.h"
#include "game/level/level_bot.h"
#include "game/level/paizi.h"
#include "game/screens/screen_util.h"
#include "game/screens_fixture.h"
#include "game_render/drawn_game.h"

namespace {

using sinkhole::CommonData;
using testing_support::ScreensTest;

using game_render_test::Rgb;

class ScreensRenderTest : public game_render_test::Drawn<ScreensTest> {
 public:
  // Pixels of the label's own colour inside its rectangle: its glyphs.
  static int Glyphs(const engine::Bitmap& img, const engine::Text& label) {
    const int want[3] = {static_cast<int>(label.color.r * 255), static_cast<int>(label.color.g * 255),
                         static_cast<int>(label.color.b * 255)};
    const auto [x, y, w, h] = Box(label);
    return Count(img, x, y, w, h, [&](const Rgb& p) {
      return std::abs(p.r - want[0]) + std::abs(p.g - want[1]) + std::abs(p.b - want[2]) < 40;
    });
  }

  // The first active label of that name below the panel.
  static engine::Text* LabelIn(vorn::UiPanel* panel, const char* name) {
    engine::SceneObject* o = panel ? sinkhole::FindChild(panel->object(), name) : nullptr;
    engine::Text* t = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
    EXPECT_TRUE(t) << name;
    return t;
  }

  // A picture with something in it: many bright and many dark pixels, not
  // one flat colour.
  static void ExpectBusy(const engine::Bitmap& img) {
    int bright = 0, dark = 0, coloured = 0;
    for (int y = 0; y < img.height; y += 2) {
      for (int x = 0; x < img.width; x += 2) {
        const Rgb p = At(img, x, y);
        bright += p.luma() > 170;
        dark += p.luma() < 90;
        coloured += p.chroma() > 60;
      }
    }
    EXPECT_GT(bright, 5000);
    EXPECT_GT(dark, 500);
    EXPECT_GT(coloured, 3000);
  }
};

TEST_F(ScreensRenderTest, Menu) {
  BootToMenu();
  Seconds(0.5);
  const engine::Bitmap img = Draw("screen_menu");
  ExpectBusy(img);
  // A menu tap target with its words on it.
  EXPECT_GT(Glyphs(img, *LabelIn(Menu(), "Btn_Start")), 150);
}

TEST_F(ScreensRenderTest, SignboardBeingJudged) {
  std::ofstream(SavePath()) << R"({"Level":45})";
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  auto* bot = engine::SceneObject::Create("Bot")->AddComponent<sinkhole::LevelBot>();
  bot->Map = mgr().MapTool;
  sinkhole::Paizi* board = map().TrPaizis->child(0)->GetComponent<sinkhole::Paizi>();
  for (int i = 0; i < 60 * 20 && !board->IsResult; ++i) Frames(1);
  ASSERT_TRUE(board->IsResult) << "the hole reached the board";
  Seconds(0.5);
  const engine::Bitmap img = Draw("screen_signboard");
  ExpectBusy(img);
  // The board's verdict, written on it.
  engine::SceneObject* verdict = sinkhole::FindChild(board->object(), "TongguanLab");
  ASSERT_TRUE(verdict && verdict->activeInHierarchy());
  const engine::Text* words = verdict->GetComponentInChildren<engine::Text>();
  ASSERT_TRUE(words);
  EXPECT_FALSE(words->text.empty());
}

// Restart and skip replace the hole that carries the camera rig: the track
// must still be drawn behind the play screen afterwards, not a black world.
TEST_F(ScreensRenderTest, RestartAndSkipKeepTheTrackDrawn) {
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  Seconds(0.5);
  const auto expectTrackDrawn = [this](const char* picture) {
    SCOPED_TRACE(picture);
    const engine::Bitmap img = Draw(picture);
    ExpectBusy(img);
    sinkhole::FollowCamera* rig = world->FindFirst<sinkhole::FollowCamera>();
    ASSERT_TRUE(rig) << "the camera rig went with the old hole";
    engine::Camera* camera = rig->SceneCamera();
    ASSERT_TRUE(camera);
    // The ground of the track a few units ahead of the hole, and the dark opening.
    const engine::Vec3 at = hole()->transform().position();
    const engine::Vec3 ahead = camera->WorldToScreenPoint(at + engine::Vec3(0, 0, 12));
    const engine::Vec3 opening = camera->WorldToScreenPoint(at);
    const int ax = static_cast<int>(ahead.x), ay = kHeight - static_cast<int>(ahead.y);
    const int ox = static_cast<int>(opening.x), oy = kHeight - static_cast<int>(opening.y);
    EXPECT_GT(MeanLuma(img, ax - 30, ay - 5, 60, 10), 140) << "the track ahead of the hole";
    EXPECT_LT(MeanLuma(img, ox - 15, oy - 8, 30, 16), 60) << "the opening";
  };
  ASSERT_TRUE(Tap("Btn_ReStart", Hud()));
  Seconds(0.5);
  expectTrackDrawn("screen_after_restart");
  ASSERT_TRUE(Tap("Btn_Skip", Hud()));
  Seconds(0.5);
  expectTrackDrawn("screen_after_skip");
}

TEST_F(ScreensRenderTest, RevivePrompt) {
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  sinkhole::Paizi* board = map().TrPaizis->child(0)->GetComponent<sinkhole::Paizi>();
  board->MaxScore = 100000;
  hole()->transform().SetPosition({0, 0, board->transform().position().z - 8.5f});
  Seconds(2.5);
  ASSERT_NE(Prompt(), nullptr);
  const engine::Bitmap img = Draw("screen_revive");
  ExpectBusy(img);
  EXPECT_GT(Glyphs(img, *Prompt()->Lab_Time), 150);
}

TEST_F(ScreensRenderTest, Result) {
  BootToMenu();
  StartFromMenu();
  hole()->SumScore = 84;
  CommonData::IsWin = true;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(3);
  ASSERT_NE(Result(), nullptr);
  const engine::Bitmap img = Draw("screen_result");
  ExpectBusy(img);
  EXPECT_GT(Glyphs(img, *Result()->Lab_Level), 150);
}

TEST_F(ScreensRenderTest, SkinShop) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Skin", Menu()));
  Seconds(0.8);
  ASSERT_NE(Shop(), nullptr);
  const engine::Bitmap img = Draw("screen_shop");
  ExpectBusy(img);
}

}  // namespace
