// Every screen of the game drawn over the scene as a player sees it. Each
// picture is also written to $SINKHOLE_RENDER_OUT (when set) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "game/screens_fixture.h"
#include "game/widgets/screen_util.h"
#include "game_render/drawn_game.h"
#include "presentation/scenes/show_fps.h"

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

  // The first active label of that name below the panel; "Group/Child"
  // looks for the child below the group.
  static engine::Text* LabelIn(vorn::UiPanel* panel, const std::string& path) {
    engine::SceneObject* o = panel ? &panel->object() : nullptr;
    for (size_t from = 0; o && from <= path.size();) {
      const size_t slash = std::min(path.find('/', from), path.size());
      o = sinkhole::FindChild(*o, path.substr(from, slash - from));
      from = slash + 1;
    }
    engine::Text* t = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
    EXPECT_TRUE(t) << path;
    return t;
  }

  // Level `level` played from the menu by the bot at its best, as a player
  // who has reached it would start it.
  sinkhole::UiGKPlayPanel* PlayWithTheBot(int level) {
    std::ofstream(SavePath()) << "{\"Level\":" << level << "}";
    BootToMenu();
    StartFromMenu();
    Grip();
    Lift();
    engine::SceneObject::Create("Bot")->AddComponent<sinkhole::LevelBot>()->Map = mgr().MapTool;
    return Hud();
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

  // The level the button plays, written on the menu.
  ASSERT_TRUE(Menu()->Lab_Level);
  EXPECT_EQ(Menu()->Lab_Level->text, "Level 1");
  EXPECT_GT(Glyphs(img, *Menu()->Lab_Level), 150);
  // And painted on the track, clear of the title and its line.
  const engine::Vec3 digits = map().TrLevel->child(0)->transform().position();
  const engine::Vec3 at = world->FindFirst<sinkhole::FollowCamera>()->SceneCamera()->WorldToScreenPoint(digits);
  const int digitsTop = kHeight - static_cast<int>(at.y) - 40;  // the digits stand about 40 pixels tall there
  for (const char* line : {"Title", "Subtitle"}) {
    const engine::Text* words = LabelIn(Menu(), line);
    ASSERT_TRUE(words);
    const auto [x, y, w, h] = Box(*words);
    EXPECT_LT(y + h, digitsTop) << line << " covers the level number on the track";
  }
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

// The hole grows at the first board of level 6: the banner bursts open over
// the track, and the view draws back, so the wider opening grows less on the
// screen than on the ground.
TEST_F(ScreensRenderTest, GrowthShowsTheBannerAndTheViewDrawsBack) {
  sinkhole::UiGKPlayPanel* hud = PlayWithTheBot(6);
  ASSERT_TRUE(hud);
  bool grew = false;
  vorn::EventControl::AddListener(this, sinkhole::EventMesg::Game_ChangeBig,
                                  vorn::Handler<>(this, "grew", [&grew] { grew = true; }));
  const auto* board = map().TrPaizis->child(0)->GetComponent<sinkhole::Paizi>();
  for (int i = 0; i < 60 * 20 && !board->IsResult; ++i) Frames(1);
  ASSERT_TRUE(board->IsResult) << "the hole reached the board";
  const engine::Bitmap before = Draw("growth_before");
  for (int i = 0; i < 60 * 3 && !grew; ++i) Frames(1);
  vorn::EventControl::RemvoeListener(this);
  ASSERT_TRUE(grew) << "the best bot grows at the board";
  Seconds(0.3);  // the opening has widened and the banner has sprung open
  const engine::Bitmap after = Draw("growth_banner");

  // The banner: its purple ribbon and white words, where nothing purple was.
  const auto* ribbon = sinkhole::ChildImage(hud->object(), "Ribbon");
  const engine::Text* words = LabelIn(hud, "TrTips/Text");
  ASSERT_TRUE(ribbon && words);
  const auto c = ribbon->rectTransform().GetScreenCorners();
  const int x0 = static_cast<int>(std::min(c[0].x, c[2].x)), x1 = static_cast<int>(std::max(c[0].x, c[2].x));
  const int y0 = kHeight - static_cast<int>(std::max(c[0].y, c[2].y));
  const int h = static_cast<int>(std::fabs(c[2].y - c[0].y));
  const auto purple = [](const Rgb& p) { return p.r > p.g + 60 && p.b > p.g + 60; };
  EXPECT_GT(Count(after, x0, y0, x1 - x0, h, purple), (x1 - x0) * h / 2) << "the ribbon";
  EXPECT_LT(Count(before, x0, y0, x1 - x0, h, purple), (x1 - x0) * h / 20) << "no banner before the growth";
  const auto [wx, wy, ww, wh] = Box(*words);
  EXPECT_GT(Count(after, wx, wy, ww, wh, [](const Rgb& p) { return p.luma() > 235; }), 800) << "its words";

  // The opening's dark pit, across its widest row: half as wide again on the
  // ground, less on the screen as the camera has drawn back.
  const auto pitWidth = [this](const engine::Bitmap& img) {
    const engine::Camera* camera = mgr().FollowCameraRig->SceneCamera();
    const engine::Vec3 at = camera->WorldToScreenPoint(hole()->transform().position());
    const int y = kHeight - static_cast<int>(at.y);
    int widest = 0;
    for (int row = y - 30; row <= y + 30; row += 3) {
      widest = std::max(widest, Count(img, 0, row, kWidth, 1, [](const Rgb& p) { return p.luma() < 40; }));
    }
    return widest;
  };
  const float grown = static_cast<float>(pitWidth(after)) / static_cast<float>(pitWidth(before));
  EXPECT_GT(grown, 1.15f) << "the opening widened";
  EXPECT_LT(grown, 1.42f) << "the view drew back";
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

// What the player has to know, in the game's own box over the menu: the
// card, its words and its particulars written in it, and the OK button.
TEST_F(ScreensRenderTest, NoticeOverTheMenu) {
  BootToMenu();
  engine::SetNoticeHandler(sinkhole::UiNoticePanel::Tell);
  engine::TellPlayer({{"", "Your progress cannot be saved. The game can still be played.", ""},
                      "Writing " + SavePath() + " failed (No space left on device)."});
  engine::SetNoticeHandler(nullptr);
  Frames(2);
  vorn::UiPanel* box = Shown<sinkhole::UiNoticePanel>(vorn::PanelRoot::TipsPanel());
  ASSERT_NE(box, nullptr);
  const engine::Bitmap img = Draw("screen_notice");
  const engine::Text* words = LabelIn(box, "Lab_Words");
  const engine::Text* detail = LabelIn(box, "Lab_Detail");
  ASSERT_TRUE(words && detail);
  EXPECT_GT(Glyphs(img, *words), 300);
  EXPECT_GT(Glyphs(img, *detail), 150);
  EXPECT_GT(Glyphs(img, *LabelIn(box, "Btn_Ok")), 100);
  // The card is white under the words, and the menu behind it is dimmed.
  const auto [x, y, w, h] = Box(*words);
  EXPECT_GT(MeanLuma(img, x, y, w, h), 180);
  EXPECT_LT(MeanLuma(img, 0, kHeight - 120, 60, 120), 120) << "the backdrop dims what lies behind";
  // Its OK button is green.
  const engine::SceneObject* ok = sinkhole::FindChild(box->object(), "Btn_Ok");
  ASSERT_TRUE(ok);
  const engine::Text* okWords = LabelIn(box, "Btn_Ok");
  const auto [bx, by, bw, bh] = Box(*okWords);
  EXPECT_GT(Count(img, bx, by, bw, bh, [](const Rgb& p) { return p.g > p.r + 40 && p.g > p.b + 20; }), 1000);
}

TEST_F(ScreensRenderTest, SkinShop) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Skin", Menu()));
  Seconds(0.8);
  ASSERT_NE(Shop(), nullptr);
  const engine::Bitmap img = Draw("screen_shop");
  ExpectBusy(img);
}

// The three pools of segments mid-track, behind the play screen: the
// captions read on each track's colour, the bar hides what lies behind it,
// and the count of the board ahead is written on it.
class PlayScreenRender : public ScreensRenderTest, public testing::WithParamInterface<int> {
 public:
  // The board ahead while it counts the hole's blocks (within 100 units), if any.
  const sinkhole::Paizi* CountingBoard() {
    for (engine::SceneObject* c : map().TrPaizis->children()) {
      const auto* b = c->GetComponent<sinkhole::Paizi>();
      if (!b || b->IsResult) continue;
      return std::fabs(b->transform().position().z - hole()->transform().position().z) < 100 ? b : nullptr;
    }
    return nullptr;
  }
};

TEST_P(PlayScreenRender, CaptionsBarAndBoardCountReadOnEveryPool) {
  const int level = GetParam();
  sinkhole::UiGKPlayPanel* hud = PlayWithTheBot(level);
  ASSERT_TRUE(hud);
  // Mid-track, with a board ahead counting.
  for (int i = 0; i < 60 * 60 && (sinkhole::GKMapTool::Progress < 0.4f || !CountingBoard()); ++i) Frames(1);
  const sinkhole::Paizi* board = CountingBoard();
  ASSERT_TRUE(board) << "no board counting mid-track";
  ASSERT_LT(sinkhole::GKMapTool::Progress, 0.85f);
  const engine::Bitmap img = Draw("play_level_" + std::to_string(level));

  for (const char* caption : {"ReStartText", "SkipText"}) {
    SCOPED_TRACE(caption);
    const engine::Text* face = LabelIn(hud, std::string(caption) + "/Face");
    ASSERT_TRUE(face);
    const auto [x, y, w, h] = Box(*face);
    const int white = Count(img, x, y, w, h, [](const Rgb& p) { return p.luma() > 235; });
    const int dark = Count(img, x, y, w, h, [](const Rgb& p) { return p.luma() < 70; });
    EXPECT_GT(white, 150) << "the words";
    EXPECT_GT(dark, white / 2) << "a dark ring around them, whatever the track's colour";
  }

  // Right of the fill the bar shows its own dark track, not the scene.
  const engine::Image* track = sinkhole::ChildImage(hud->object(), "Track");
  ASSERT_TRUE(track);
  const auto corners = track->rectTransform().GetScreenCorners();
  const int right = static_cast<int>(std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x}));
  const int middle = kHeight - static_cast<int>((corners[0].y + corners[2].y) / 2);
  const int want[3] = {static_cast<int>(track->color.r * 255), static_cast<int>(track->color.g * 255),
                       static_cast<int>(track->color.b * 255)};
  const int off = Count(img, right - 34, middle - 6, 20, 12, [&](const Rgb& p) {
    return std::abs(p.r - want[0]) + std::abs(p.g - want[1]) + std::abs(p.b - want[2]) > 24;
  });
  EXPECT_EQ(off, 0) << "the scene shows through the empty part of the bar";

  // The count on the bar is the board's own, drawn.
  ASSERT_TRUE(hud->TrBoardCount);
  EXPECT_TRUE(hud->TrBoardCount->activeSelf());
  const engine::Text* count = LabelIn(hud, "TrBoardCount/Outline0");
  const engine::Text* countFace = LabelIn(hud, "TrBoardCount/Face");
  ASSERT_TRUE(count && countFace);
  EXPECT_EQ(count->text, std::to_string(hole()->Score) + "/" + std::to_string(board->MaxScore));
  const auto [cx, cy, cw, ch] = Box(*countFace);
  EXPECT_GT(Count(img, cx, cy, cw, ch, [](const Rgb& p) { return p.luma() > 235; }), 100) << "the count's figures";
}

INSTANTIATE_TEST_SUITE_P(Pools, PlayScreenRender, testing::Values(1, 23, 45),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(ScreensRenderTest, FreeSkinOfferKeepsItsWayOutOnTheCard) {
  std::ofstream(SavePath()) << R"({"Level":7})";
  BootToMenu();
  StartFromMenu();
  CommonData::IsWin = true;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(4.5);
  ASSERT_TRUE(Tap("Btn_Close", Result()));
  Seconds(3);
  ASSERT_NE(Offer(), nullptr);
  const engine::Bitmap img = Draw("screen_offer");
  const engine::Text* decline = LabelIn(Offer(), "Btn_Close");
  ASSERT_TRUE(decline);
  const auto [x, y, w, h] = Box(*decline);
  const engine::SceneObject* card = sinkhole::FindChild(Offer()->object(), "Card");
  ASSERT_TRUE(card);
  const auto c = card->GetComponent<engine::RectTransform>()->GetScreenCorners();
  EXPECT_GE(x, static_cast<int>(c[0].x));
  EXPECT_LE(x + w, static_cast<int>(c[2].x));
  EXPECT_GE(y, kHeight - static_cast<int>(c[2].y));
  EXPECT_LE(y + h, kHeight - static_cast<int>(c[0].y)) << "\"No, thanks\" hangs off the card";
  // On the white card: its letters and nothing of the PLAY button behind.
  EXPECT_GT(Glyphs(img, *decline), 100);
  EXPECT_EQ(Count(img, x, y, w, h, [](const Rgb& p) { return p.chroma() > 60; }), 0);
}

TEST_F(ScreensRenderTest, ShopShowsTheBalanceTheWholeHoleAndLocks) {
  std::ofstream(SavePath()) << R"({"Level":7,"Coin":1200,"SkinList":[101,102,103,104,105,106,3]})";
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Skin", Menu()));
  Seconds(0.8);
  ASSERT_TRUE(Tap("Btn_Coin", Shop()));
  Seconds(0.5);
  const engine::Bitmap img = Draw("screen_shop_coin");
  ASSERT_TRUE(Shop()->Lab_Coin);
  EXPECT_EQ(Shop()->Lab_Coin->text, "1200");
  EXPECT_GT(Glyphs(img, *Shop()->Lab_Coin), 100);

  // Just above the sheet the stage is bright: the preview hole ends higher up.
  const engine::SceneObject* sheet = sinkhole::FindChild(Shop()->object(), "Sheet");
  ASSERT_TRUE(sheet);
  const int sheetTop = kHeight - static_cast<int>(sheet->GetComponent<engine::RectTransform>()->GetScreenCorners()[2].y);
  EXPECT_GT(Count(img, 160, 100, 400, sheetTop - 100, [](const Rgb& p) { return p.luma() < 30; }), 3000)
      << "the opening";
  EXPECT_EQ(Count(img, 160, sheetTop - 24, 400, 22, [](const Rgb& p) { return p.luma() < 30; }), 0)
      << "the sheet cuts the preview hole";

  // A lock on every skin not owned, none on the owned one.
  sinkhole::UiCoinPanel* page = Shop()->CoinPanel.get();
  ASSERT_TRUE(page);
  for (int id : CommonData::CoinList) {
    SCOPED_TRACE(id);
    const sinkhole::UiSkinItem* item = page->Item(id);
    ASSERT_TRUE(item && item->Lock);
    EXPECT_EQ(item->Lock->activeSelf(), id != 3);
    if (id == 3) continue;
    const auto l = item->Lock->GetComponent<engine::RectTransform>()->GetScreenCorners();
    const int lx = static_cast<int>(l[0].x), ly = kHeight - static_cast<int>(l[2].y);
    EXPECT_GT(Count(img, lx, ly, 40, 40, [](const Rgb& p) { return p.luma() > 230; }), 60) << "the padlock";
  }
  // The buy button keeps clear of the last row.
  const auto cell = page->Item(CommonData::CoinList.back())->Cell->GetComponent<engine::RectTransform>()->GetScreenCorners();
  const auto buy = page->BtnBuy->GetComponent<engine::RectTransform>()->GetScreenCorners();
  EXPECT_GE(cell[0].y - buy[2].y, 24) << "pixels between the last row and the button";
}

TEST_F(ScreensRenderTest, ResultShowsWhatIsPaidAndALossSaysRetryAndMenu) {
  std::ofstream(SavePath()) << R"({"Level":4})";
  BootToMenu();
  StartFromMenu();
  CommonData::IsWin = true;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(3);
  ASSERT_TRUE(Tap("Btn_Ad", Result()));
  Seconds(1.0);
  EXPECT_EQ(CommonData::UserData.Coin, 250);
  EXPECT_EQ(Result()->Lab_Reward->text, "250");
  Seconds(0.4);  // the reward's pop is over
  EXPECT_GT(Glyphs(Draw("screen_result_claimed"), *Result()->Lab_Reward), 150);
  Seconds(2);

  StartFromMenu();
  CommonData::IsWin = false;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(2.5);
  ASSERT_NE(Result(), nullptr);
  const engine::Bitmap img = Draw("screen_result_lost");
  const engine::Text* retry = LabelIn(Result(), "Btn_Continue");
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->text, "RETRY");
  EXPECT_GT(Glyphs(img, *retry), 150);
  const engine::Text* leave = LabelIn(Result(), "Btn_Close/LostFace");
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->text, "MENU");
  EXPECT_GT(Glyphs(img, *leave), 100);
  EXPECT_FALSE(Visible("WonFace", Result()));
}

TEST_F(ScreensRenderTest, FrameRateLabelStaysOnTheScreen) {
  BootToMenu();
  sinkhole::ShowFPS::Init();
  Seconds(1);
  const engine::Bitmap img = Draw("screen_fps");
  const auto red = [](const Rgb& p) { return p.r > 180 && p.g < 90 && p.b < 90; };
  EXPECT_GT(Count(img, 400, 8, 320, 30, red), 60) << "the reading";
  EXPECT_EQ(Count(img, kWidth - 6, 8, 6, 30, red), 0) << "cut off at the right edge";
}

}  // namespace
