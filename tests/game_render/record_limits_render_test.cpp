// The largest level and coin count a save can hold, drawn on the screens that
// show them: each number is drawn on one line inside its label, as a short
// one is.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/text_raster.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "game/screens_fixture.h"
#include "game_render/drawn_game.h"

namespace {

using game_render_test::Rgb;
using sinkhole::CommonData;
using sinkhole::UserData;
using testing_support::ScreensTest;

class RecordLimitsRender : public game_render_test::Drawn<ScreensTest> {
 public:
  // The label, laid out as the renderer lays it out, is one line, and its
  // glyphs are in the picture inside its box.
  void ExpectOneLineDrawn(const engine::Bitmap& img, const engine::Text* label, const std::string& text) {
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, text);
    const auto [x, y, w, h] = Box(*label);
    engine::TextRequest r;
    r.runs = label->runs();
    r.pixelSize = label->fontSize;
    r.style = label->fontStyle;
    r.alignment = label->alignment;
    r.boxWidth = static_cast<float>(w);
    r.boxHeight = static_cast<float>(h);
    const auto picture = raster.Draw(r);
    ASSERT_TRUE(picture) << text;
    EXPECT_EQ(picture->lines, 1) << text << " in a box " << w << " wide";
    const int want[3] = {static_cast<int>(label->color.r * 255), static_cast<int>(label->color.g * 255),
                         static_cast<int>(label->color.b * 255)};
    const int glyphs = Count(img, x, y, w, h, [&](const Rgb& p) {
      return std::abs(p.r - want[0]) + std::abs(p.g - want[1]) + std::abs(p.b - want[2]) < 40;
    });
    EXPECT_GT(glyphs, 40 * static_cast<int>(text.size())) << text;
  }

  engine::TextRaster raster;
};

TEST_F(RecordLimitsRender, TheLargestLevelAndCoinsFitTheirLabels) {
  const std::string level = std::to_string(UserData::kMaxLevel), coins = std::to_string(UserData::kMaxCoin);
  std::ofstream(SavePath()) << R"({"Level":)" << level << R"(,"Coin":)" << coins << "}";
  BootToMenu();
  ExpectOneLineDrawn(Draw("limits_menu"), Menu()->Lab_Coin.get(), coins);

  StartFromMenu();
  Seconds(0.5);
  const engine::Bitmap hud = Draw("limits_hud");
  ExpectOneLineDrawn(hud, Hud()->CurLab.get(), level);
  ExpectOneLineDrawn(hud, Hud()->NextLab.get(), level);

  hole()->SumScore = 40;
  CommonData::IsWin = true;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(3);
  ASSERT_NE(Result(), nullptr);
  const engine::Bitmap result = Draw("limits_result");
  ExpectOneLineDrawn(result, Result()->Lab_Level.get(), "Level " + level);
  ExpectOneLineDrawn(result, Result()->Lab_Coin.get(), coins);
}

}  // namespace
