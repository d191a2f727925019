// The promotion panels drawn over the real game, against the sample
// catalogue on a server on 127.0.0.1: the menu with the banner and the
// video teaser playing, and the introduction sheet with its screenshots.
// Pictures are kept in $SINKHOLE_RENDER_OUT when it is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_pointer.h"
#include "engine/video/video_player.h"
#include "framework/core/scene_extend.h"
#include "game_render/drawn_game.h"
#include "services/promo_fixture.h"
#include "services/promotion/ui_banner_panel.h"
#include "services/promotion/ui_introduction_panel.h"
#include "services/promotion/ui_video_panel.h"

namespace {

using game_render_test::Rgb;
using sinkhole::UiBannerPanel;
using sinkhole::UiIntroductionPanel;
using sinkhole::UiVideoPanel;

class PromoRenderTest : public game_render_test::Drawn<testing_support::PromoTest> {
 public:
  void BootToMenuWithCatalogue() {
    UseCatalogue();
    Boot();
    ASSERT_TRUE(WaitStill([&] { return CatalogueLoaded(); }));
    Seconds(3.6);
    ASSERT_NE(Menu(), nullptr);
  }

  // A widget's rectangle in the picture: x, y from the top left, width, height.
  static std::array<int, 4> BoxOf(const engine::SceneObject& o) {
    const auto c = o.GetComponent<engine::RectTransform>()->GetScreenCorners();
    return {static_cast<int>(c[0].x), kHeight - static_cast<int>(c[1].y), static_cast<int>(c[2].x - c[0].x),
            static_cast<int>(c[1].y - c[0].y)};
  }

  // How far the drawn box is from the picture the raw image holds, on a
  // grid of points: the mean difference per channel, 0 to 255.
  static float Difference(const engine::Bitmap& shot, const engine::SceneObject& o,
                          const engine::Bitmap& picture) {
    const auto [x, y, w, h] = BoxOf(o);
    float sum = 0;
    int n = 0;
    for (int gy = 1; gy < 10; ++gy) {
      for (int gx = 1; gx < 10; ++gx) {
        const Rgb drawn = At(shot, x + w * gx / 10, y + h * gy / 10);
        const uint8_t* p = picture.pixel(picture.width * gx / 10, picture.height * gy / 10);
        sum += static_cast<float>(std::abs(drawn.r - p[0]) + std::abs(drawn.g - p[1]) +
                                  std::abs(drawn.b - p[2])) /
               3;
        ++n;
      }
    }
    return sum / static_cast<float>(n);
  }
};

TEST_F(PromoRenderTest, TheMenuShowsTheBannerAndPlaysTheTeaser) {
  BootToMenuWithCatalogue();
  UiVideoPanel* video = Shown<UiVideoPanel>(Menu());
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(RunUntil([&] { return video->Player->framesShown() >= 6; }));
  const engine::Bitmap img = Draw("promo_menu");

  // The teaser's picture is the decoded video frame, drawn the right way up.
  const engine::SceneObject& screen = video->Player->object();
  const auto frame = screen.GetComponent<engine::RawImage>()->bitmap;
  ASSERT_NE(frame, nullptr);
  EXPECT_LT(Difference(img, screen, *frame), 12);
  // Which game's video comes first depends on which download ends first;
  // every one of them is a scene, not one flat colour, so the comparison
  // above could not pass over an empty box.
  const auto [vx, vy, vw, vh] = BoxOf(screen);
  const auto luma = [](const Rgb& p) { return p.luma(); };
  int darkest = 255, brightest = 0;
  for (int y = vy + 2; y < vy + vh - 2; y += 3) {
    for (int x = vx + 2; x < vx + vw - 2; x += 3) {
      darkest = std::min(darkest, luma(At(img, x, y)));
      brightest = std::max(brightest, luma(At(img, x, y)));
    }
  }
  EXPECT_GT(brightest - darkest, 60);

  // The strip at the bottom with its icons: colourful squares on white.
  UiBannerPanel* banner = Shown<UiBannerPanel>(vorn::PanelRoot::PopPanel());
  ASSERT_NE(banner, nullptr);
  const auto [bx, by, bw, bh] = BoxOf(*banner->TrBgImg);
  EXPECT_GT(bw, 690);
  const int white =
      Count(img, bx, by, bw, bh, [](const Rgb& p) { return p.luma() > 235 && p.chroma() < 12; });
  const int coloured = Count(img, bx, by, bw, bh, [](const Rgb& p) { return p.chroma() > 60; });
  EXPECT_GT(white, bw * bh / 6);
  EXPECT_GT(coloured, bw * bh / 8);
  // Each visible icon is its game's own picture.
  for (int i = 0; i < 3; ++i) {
    const engine::SceneObject* item = banner->TrItems->child(i);
    const engine::SceneObject* icon =
        vorn::SceneExtend::FindChildByName(const_cast<engine::SceneObject*>(item), "IconImg");
    const auto picture = icon->GetComponent<engine::RawImage>()->bitmap;
    ASSERT_NE(picture, nullptr);
    EXPECT_LT(Difference(img, *icon, *picture), 25) << item->name();
  }
}

// A dialog over the menu dims the promotion as it dims the menu: the banner's
// white strip and the teaser's frame lie under its backdrop, not over it.
TEST_F(PromoRenderTest, ADialogDimsTheBannerAndTheTeaserLikeTheRest) {
  BootToMenuWithCatalogue();
  UiBannerPanel* banner = Shown<UiBannerPanel>(vorn::PanelRoot::PopPanel());
  UiVideoPanel* video = Shown<UiVideoPanel>(Menu());
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(video, nullptr);
  const auto [bx, by, bw, bh] = BoxOf(*banner->TrBgImg);
  // The teaser's white frame at its right edge, where neither dialog's card reaches.
  const auto [tx, ty, tw, th] = BoxOf(*engine::ScriptedPointer::FindWidget("Btn_Url", &video->object()));
  const int vx = tx + tw - 40, vy = ty, vw = 40, vh = th;
  const auto white = [](const Rgb& p) { return p.luma() > 235; };
  const engine::Bitmap plain = Draw("promo_menu_plain");
  const float strip = MeanLuma(plain, bx, by, bw, bh);
  ASSERT_GT(Count(plain, bx, by, bw, bh, white), bw * bh / 6);
  ASSERT_GT(Count(plain, vx, vy, vw, vh, white), vw * vh / 6);
  for (const char* opener : {"Btn_Setting", "Btn_Arena"}) {
    ASSERT_TRUE(Tap(opener, Menu())) << opener;
    Seconds(0.4);
    const engine::Bitmap img = Draw(std::string("promo_dialog_") + opener);
    EXPECT_LT(MeanLuma(img, bx, by, bw, bh), strip * 0.6f) << opener;
    EXPECT_LT(Count(img, bx, by, bw, bh, white), bw * bh / 100) << opener;
    EXPECT_LT(Count(img, vx, vy, vw, vh, white), vw * vh / 100) << opener;
    vorn::UiPanel* dialog =
        Menu()->GetChildPanel(std::string(opener) == "Btn_Setting" ? "UiSettingPanel" : "UiArenaModePanel");
    ASSERT_TRUE(Tap("Btn_Close", dialog)) << opener;
    Seconds(0.4);
  }
}

TEST_F(PromoRenderTest, TheIntroductionShowsTheGameWithItsScreenshots) {
  BootToMenuWithCatalogue();
  mgr().OpenGame("com.vornsoft.colorpour");
  UiIntroductionPanel* intro = Shown<UiIntroductionPanel>(vorn::PanelRoot::PopPanel());
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(WaitStill([&] {
    return mgr().DesImgDict["com.vornsoft.colorpour"].size() == 5 && !intro->DesLab->text.empty();
  }));
  Seconds(0.5);
  const engine::Bitmap img = Draw("promo_introduction");

  // The first screenshots are on the sheet as the server sent them.
  for (int k = 1; k <= 3; ++k) {
    engine::SceneObject* slot = vorn::SceneExtend::FindChildByName(intro->TrItemGrid->child(k - 1), "Image");
    const auto picture = slot->GetComponent<engine::RawImage>()->bitmap;
    ASSERT_NE(picture, nullptr) << k;
    const auto [x, y, w, h] = BoxOf(*slot);
    if (x + w > kWidth) break;  // scrolled out of sight
    EXPECT_LT(Difference(img, *slot, *picture), 15) << k;
  }
  // The icon, and the name and description in dark type on the white sheet.
  EXPECT_LT(Difference(img, intro->IconImg->object(), *intro->IconImg->bitmap), 20);
  for (const engine::Text* label : {intro->NameLab.get(), intro->DesLab.get()}) {
    const auto [x, y, w, h] = Box(*label);
    EXPECT_GT(Count(img, x, y, w, h, [](const Rgb& p) { return p.luma() < 110; }), 300) << label->text;
  }
  // The download button is green and has its words.
  engine::SceneObject* down = engine::ScriptedPointer::FindWidget("Btn_Down", &intro->object());
  ASSERT_NE(down, nullptr);
  const auto [dx, dy, dw, dh] = BoxOf(*down);
  EXPECT_GT(Count(img, dx, dy, dw, dh, [](const Rgb& p) { return p.g > p.r + 40 && p.g > p.b + 40; }),
            dw * dh / 3);
}

}  // namespace
