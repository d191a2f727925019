// The promotion panels in the real game: the banner under the menu, the
// video teaser, the introduction sheet, against the sample catalogue on a
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/language.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "framework/core/scene_extend.h"
#include "services/promo_fixture.h"
#include "services/promotion/ui_banner_panel.h"
#include "services/promotion/ui_insert_panel.h"
#include "services/promotion/ui_introduction_panel.h"
#include "services/promotion/ui_video_panel.h"

namespace {

using sinkhole::AppChannel;
using sinkhole::UiBannerPanel;
using sinkhole::UiIntroductionPanel;
using sinkhole::UiVideoPanel;
using sinkhole::VornAdManager;
using testing_support::kTower;
using testing_support::LogLines;
using testing_support::PromoTest;

class PanelsTest : public PromoTest {
 public:
  // The game started against the catalogue, its promotion loaded before the
  // splash ends, and the menu up.
  void BootWithCatalogue(int games = 9, int videos = 9, engine::Screen screen = {720, 1280}) {
    UseCatalogue();
    if (games != 9 || videos != 9) LimitCatalogue(games, videos);
    world = std::make_unique<engine::World>();
    world->screen() = screen;
    sinkhole::BootGame(*world);
    Frames(2);
    ASSERT_EQ(world->sceneName(), "map");
    // Start-up switched the framework's log off; the tests read it.
    vorn::Log::IsOpen = true;
    ASSERT_TRUE(WaitStill([&] {
      return static_cast<int>(mgr().IconDict.size()) == games &&
             static_cast<int>(mgr().VideoList.size()) == videos;
    }));
    Seconds(3.6);
    ASSERT_NE(Menu(), nullptr);
  }
  // The first `games` games of the catalogue, the first `videos` with a video.
  void LimitCatalogue(int games, int videos) {
    std::ifstream in(Catalogue() / "Tap" / "config.txt");
    std::string line, text;
    for (int i = 0; i < games + 2 && std::getline(in, line); ++i) {
      if (i >= 2 + videos) line.replace(line.find(",TRUE,"), 6, ",FALSE,");
      text += line + "\n";
    }
    server->Set("/Tap/config.txt", text);
  }

  static UiBannerPanel* Banner() { return Shown<UiBannerPanel>(vorn::PanelRoot::PopPanel()); }
  static UiIntroductionPanel* Intro() { return Shown<UiIntroductionPanel>(vorn::PanelRoot::PopPanel()); }
  // The teaser hangs below the menu rather than below the root panel, so without a menu there is
  // nothing to search.
  static UiVideoPanel* Video() { return Menu() ? Shown<UiVideoPanel>(Menu()) : nullptr; }
  static engine::Vec2 Size(engine::SceneObject* o) {
    const engine::Rect r = o->GetComponent<engine::RectTransform>()->rect();
    return {r.width, r.height};
  }
};

// The strip is 100 wide for each icon and the mask 6 narrower: 5 icons give 500 and 494. The first
// item's centre lies two widths left of the middle, at -200.
TEST_F(PanelsTest, FiveIconsFitTheStripAndStandStill) {
  BootWithCatalogue(5, 1);
  UiBannerPanel* banner = Banner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(Size(banner->TrBgImg.get()), engine::Vec2(500, 120));
  EXPECT_EQ(Size(banner->TrMask.get()), engine::Vec2(494, 100));
  EXPECT_FLOAT_EQ(banner->offsetX, -200);
  // Ten seconds is long enough to catch a wrong scroll: with nine icons the strip is already
  // moving after five.
  Seconds(10);
  EXPECT_FLOAT_EQ(banner->TrItems->transform().localPosition().x, -200);
  // Every game has its item, named after it, with its icon.
  for (size_t i = 0; i < 5; ++i) {
    // The item's name matters beyond this check, since other tests tap a game in the banner by its
    // package id.
    engine::SceneObject* item = banner->TrItems->child(static_cast<int>(i));
    EXPECT_TRUE(item->activeSelf());
    EXPECT_EQ(item->name(), mgr().Games[i]);
    EXPECT_NE(vorn::SceneExtend::FindChildByName(item, "IconImg")->GetComponent<engine::RawImage>()->bitmap,
              nullptr);
  }
  // The row has more children than there are games here; the sixth exists but must stay inactive.
  EXPECT_FALSE(banner->TrItems->child(5)->activeSelf());
}

// Only seven of the nine icons fit, so the strip stops growing at 700 and starts at -300, three
// widths left of the middle. The two hidden icons make it travel 200, to -500.
TEST_F(PanelsTest, NineIconsShowSevenAndScrollTwoOverSixSecondsWithPauses) {
  BootWithCatalogue();
  UiBannerPanel* banner = Banner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(Size(banner->TrBgImg.get()), engine::Vec2(700, 120));
  EXPECT_EQ(Size(banner->TrMask.get()), engine::Vec2(694, 100));
  ASSERT_FLOAT_EQ(banner->offsetX, -300);
  // The banner was made when the menu was shown, 0.6 s ago.
  auto x = [&] { return banner->TrItems->transform().localPosition().x; };
  // The samples below fit a rest until 2 s, a move until 8 s, a rest until 10 s and a move back
  // until 16 s. Each one keeps at least 0.2 s away from a change, so a few frames more or less
  // don't matter.
  const float start = -300, end = -500;
  Seconds(1.2);  // 1.8 s: still resting
  EXPECT_FLOAT_EQ(x(), start);
  Seconds(3.2);  // 5 s: on the way
  // The margin of 20 at both ends proves that the strip is really between them without fixing the
  // curve of the movement.
  EXPECT_LT(x(), start - 20);
  EXPECT_GT(x(), end + 20);
  Seconds(3.2);  // 8.2 s: at the far end, resting
  EXPECT_FLOAT_EQ(x(), end);
  Seconds(1.6);  // 9.8 s
  EXPECT_FLOAT_EQ(x(), end);
  Seconds(6.4);  // 16.2 s: back
  EXPECT_FLOAT_EQ(x(), start);
}

TEST_F(PanelsTest, TheBannerComesWithTheMenuAndGoesWithThePlayScreen) {
  BootWithCatalogue();
  UiBannerPanel* banner = Banner();
  ASSERT_NE(banner, nullptr);
  // Gives the entrance time to finish; only then does the panel's bottom part stand on the point
  // it stored as its place.
  Seconds(0.4);
  EXPECT_EQ(banner->TrBottom->transform().localPosition(), banner->OrginPoint);
  StartFromMenu();
  EXPECT_EQ(Banner(), nullptr);
}

// A dialog over the menu covers the banner and the teaser as it covers the
// menu: a tap where they show reaches the dialog's backdrop and opens
// nothing behind it. Once the dialog is closed they take taps again.
TEST_F(PanelsTest, ADialogTakesTheTapsMeantForThePromotionBehindIt) {
  LogLines log;
  BootWithCatalogue();
  const std::string game = mgr().Games[3];  // in the middle of the strip, whichever way it scrolls
  const auto dialog = [](const std::string& name) -> vorn::UiPanel* {
    return Menu()->GetChildPanel(name == "Btn_Setting" ? "UiSettingPanel" : "UiArenaModePanel");
  };
  for (const std::string opener : {"Btn_Setting", "Btn_Arena"}) {
    ASSERT_TRUE(Tap(opener.c_str(), Menu())) << opener;
    Seconds(0.3);
    ASSERT_TRUE(dialog(opener) && dialog(opener)->object().activeInHierarchy()) << opener;
    // The teaser's close button stands clear of the dialog's card.
    ASSERT_TRUE(Tap(game.c_str(), Banner())) << opener;
    ASSERT_TRUE(Tap("Btn_Close", Video())) << opener;
    Seconds(0.4);
    EXPECT_EQ(Intro(), nullptr) << opener;
    EXPECT_NE(Video(), nullptr) << opener;
    EXPECT_EQ(log.Count("VornBannerAdClick"), 0) << opener;
    ASSERT_TRUE(Tap("Btn_Close", dialog(opener))) << opener;
    Seconds(0.3);
    EXPECT_TRUE(!dialog(opener) || !dialog(opener)->object().activeInHierarchy()) << opener;
  }
  ASSERT_TRUE(Tap(game.c_str(), Banner()));
  EXPECT_NE(Intro(), nullptr);
  EXPECT_EQ(log.Count("VornBannerAdClick"), 1);
}

// No channel is set, so the default that ResetPromotion() restores applies. The click must be
// logged once and lead to the sheet, with no link opened yet.
TEST_F(PanelsTest, ABannerClickUnderTapOpensTheIntroductionOnce) {
  LogLines log;
  BootWithCatalogue();
  ASSERT_TRUE(Tap(kTower, Banner()));
  UiIntroductionPanel* intro = Intro();
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->PkgName, kTower);
  EXPECT_EQ(log.Count("UM Event key:VornBannerAdClick"), 1);
  EXPECT_TRUE(opener->opened.empty());
}

TEST_F(PanelsTest, OtherChannelsOpenTheStoreOrTheGamesLink) {
  // A null `opened` means that no link may be opened; those channels show the introduction
  // instead.
  struct Case {
    AppChannel channel;
    bool intro;
    const char* opened;
  };
  const std::string store = std::string("https://play.google.com/store/apps/details?id=") + kTower;
  for (const Case& c :
       {Case{AppChannel::Google, false, store.c_str()}, Case{AppChannel::IOS, false, store.c_str()},
        Case{AppChannel::TestRes, true, nullptr}, Case{AppChannel::Ch4399, true, nullptr}}) {
    // Settings are reset only in SetUp(), so each pass overwrites the channel itself, and does so
    // before the boot that reads it.
    VornAdManager::Settings.channel = c.channel;
    // The catalogue's games for every channel's folder.
    server->Alias(std::string("/") + sinkhole::ChannelName(c.channel) + "/", "/Tap/");
    BootWithCatalogue();
    // The recorder lives through all four passes; without this, a link opened in the Google pass
    // would count in the IOS pass too.
    opener->opened.clear();
    ASSERT_TRUE(Tap(kTower, Banner()));
    EXPECT_EQ(Intro() != nullptr, c.intro) << static_cast<int>(c.channel);
    EXPECT_EQ(opener->opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    // Ends this pass's game before the next one boots with another channel.
    world.reset();
  }
}

TEST_F(PanelsTest, TheIntroductionShowsTheGameAndDownloadsOnlyOnce) {
  LogLines log;
  BootWithCatalogue();
  mgr().OpenGame(kTower);
  UiIntroductionPanel* intro = Intro();
  ASSERT_NE(intro, nullptr);
  Seconds(0.4);
  EXPECT_EQ(intro->TrBottom->transform().localPosition(), engine::Vec3(0, 0, 0));
  // Pictures and description arrive from the web on their own time, so the test waits for both
  // with game time stopped and then gives the panel two frames to show them.
  ASSERT_TRUE(
      WaitStill([&] { return mgr().DesImgDict[kTower].size() == 5 && !intro->DesLab->text.empty(); }));
  Frames(2);
  EXPECT_EQ(intro->NameLab->text, "Tower Stack");
  // rfind with position 0 can match only at the start, so this tests the beginning of the text and
  // leaves the rest free.
  EXPECT_EQ(intro->DesLab->text.rfind("Drop each swinging floor", 0), 0u) << intro->DesLab->text;
  EXPECT_NE(intro->IconImg->bitmap, nullptr);
  // Pictures are numbered from 1 in the dictionary and on the server, but the grid's children from
  // 0. One hit each shows that no picture was fetched twice.
  for (int k = 1; k <= 5; ++k) {
    auto* slot = vorn::SceneExtend::FindChildByName(intro->TrItemGrid->child(k - 1), "Image");
    EXPECT_EQ(slot->GetComponent<engine::RawImage>()->bitmap, mgr().DesImgDict[kTower][k]) << k;
    EXPECT_EQ(server->Hits("/Tap/com.vornsoft.towerstack/" + std::to_string(k) + ".jpg"), 1);
  }
  // A fresh record has -1 in its codes, so 1 shows that the finished download was noted locally.
  EXPECT_EQ(mgr().LocalDict.Find(kTower)->JietuCode, 1);
  EXPECT_EQ(mgr().LocalDict.Find(kTower)->DesCode, 1);

  ASSERT_TRUE(Tap("Btn_Down", intro));
  EXPECT_EQ(opener->opened,
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + std::string(kTower)});
  EXPECT_EQ(log.Count("UM Event key:VornAdDownLoad"), 1);
  ASSERT_TRUE(Tap("Btn_Close", intro));
  Seconds(0.5);
  EXPECT_EQ(Intro(), nullptr);

  // Opened again, it has everything in memory.
  const size_t asked = server->Requests().size();
  mgr().OpenGame(kTower);
  ASSERT_NE(Intro(), nullptr);
  Seconds(0.5);
  EXPECT_EQ(server->Requests().size(), asked);
  EXPECT_EQ(Intro()->DesLab->text.rfind("Drop each swinging floor", 0), 0u);
}

TEST_F(PanelsTest, OneCachedVideoStartsAgainEveryTenSeconds) {
  LogLines log;
  BootWithCatalogue(5, 1);
  // The teaser comes when the menu's entrance has played.
  UiVideoPanel* video = Video();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->AppPkg, mgr().VideoList[0]);
  EXPECT_EQ(video->Lab_Name->text, mgr().LocalDict.Find(video->AppPkg)->GameName);
  const int started = log.Count("播放视频：");
  EXPECT_EQ(started, 1);
  // Decoding runs on its own thread and needs real time, but these frames also move game time. The
  // counts below allow for that: the second start is due 10 s after the first, and 9.9 s more
  // reach it as long as 0.1 s has passed since the first.
  ASSERT_TRUE(RunUntil([&] { return video->Player->framesShown() > 3; }));
  const auto* raw = video->Player->object().GetComponent<engine::RawImage>();
  ASSERT_NE(raw->bitmap, nullptr);
  EXPECT_EQ(raw->bitmap->width, 256);
  Seconds(10 - 0.1);
  EXPECT_EQ(log.Count("播放视频："), 2);
  EXPECT_EQ(video->AppPkg, mgr().VideoList[0]);
  EXPECT_TRUE(video->Player->isPlaying());
  Seconds(10);
  EXPECT_EQ(log.Count("播放视频："), 3);
  EXPECT_EQ(video->cnt, 0);
}

TEST_F(PanelsTest, TheTeaserTakesTheVideosInTurnAndAHiddenMenuStopsIt) {
  LogLines log;
  BootWithCatalogue(9, 3);
  UiVideoPanel* video = Video();
  ASSERT_NE(video, nullptr);
  const std::string first = video->AppPkg;
  // Into the shop and back within the ten seconds: still one cycle.
  ASSERT_TRUE(Tap("Btn_Skin", Menu()));
  Seconds(2);
  EXPECT_FALSE(video->object().activeInHierarchy());
  EXPECT_FALSE(video->Player->isPlaying());
  ASSERT_TRUE(Tap("Btn_Close", Shop()));
  Seconds(1);
  ASSERT_TRUE(video->object().activeInHierarchy());
  // Counted only after the return, so that a start caused by coming back isn't mixed with those of
  // the cycle. If the return had set a second cycle going beside the first, ten seconds would
  // bring two starts instead of one.
  const int plays = log.Count("播放视频：");
  Seconds(10);
  EXPECT_EQ(log.Count("播放视频："), plays + 1);
  EXPECT_NE(video->AppPkg, first);
}

TEST_F(PanelsTest, TheTeasersButtonsOpenTheGameAndClose) {
  LogLines log;
  BootWithCatalogue();
  UiVideoPanel* video = Video();
  ASSERT_NE(video, nullptr);
  const std::string pkg = video->AppPkg;
  ASSERT_TRUE(Tap("Lab_Name", video));
  ASSERT_NE(Intro(), nullptr);
  EXPECT_EQ(Intro()->PkgName, pkg);
  EXPECT_EQ(log.Count("UM Event key:VornVideoAdClick"), 1);
  // Removes the sheet at once, without waiting for its closing animation, so that the teaser's own
  // close button can be tapped next.
  Intro()->CloseImmediate();
  ASSERT_TRUE(Tap("Btn_Close", Video()));
  EXPECT_EQ(Video(), nullptr);
}

TEST_F(PanelsTest, TheInsertShowsItsPictureAndLinksToTheStore) {
  BootWithCatalogue();
  auto* insert =
      vorn::PanelRoot::PopPanel()->NewChildPanel<sinkhole::UiInsertPanel>(VornAdManager::kInsertPath);
  ASSERT_NE(insert, nullptr);
  // Any loaded picture will do for the insert, so the game's icon stands in. at() throws if it is
  // missing, but the boot has already waited for all nine.
  insert->Set(mgr().IconDict.at(kTower), kTower);
  EXPECT_TRUE(insert->object().activeInHierarchy());
  EXPECT_EQ(insert->Img_Texture->bitmap, mgr().IconDict.at(kTower));
  ASSERT_TRUE(Tap("Btn_Url", insert));
  // The tap on the link also closes the insert, so `insert` must not be used from here on.
  EXPECT_EQ(vorn::PanelRoot::PopPanel()->GetChildPanel("UiInsertPanel"), nullptr);
  EXPECT_EQ(opener->opened,
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + std::string(kTower)});
}

namespace layout {

struct Shape {
  const char* name;
  int width, height;
};
struct Case {
  Shape shape;
  const char* language;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.shape.name << " in " << c.language; }

// A rectangle in canvas units, named for the message.
struct Box {
  std::string name;
  engine::Rect r;
};

void Collect(const engine::SceneObject& root, std::vector<Box>& out) {
  for (const engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>()) {
    const auto c = g->rectTransform().GetCanvasCorners();
    out.push_back({g->object().name(), {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y}});
  }
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class PromotionLayoutTest : public PanelsTest, public ::testing::WithParamInterface<Case> {};

// Everything the menu draws (its buttons, their captions, the level pill,
// the coins, the title) against everything of the teaser and the banner,
// once all have come to rest: no rectangle of one meets one of the other.
TEST_P(PromotionLayoutTest, TheTeaserAndTheBannerCoverNothingOfTheMenu) {
  const Case& c = GetParam();
  engine::Language::Override(c.language);
  BootWithCatalogue(9, 9, {c.shape.width, c.shape.height});
  Seconds(1);
  std::vector<Box> menu, promotion;
  for (const char* group : {"TrLeftTop", "TrRightTop", "TrRight", "TrLeft", "TrBottom", "TrTitle"})
    Collect(*vorn::SceneExtend::FindChildByName(&Menu()->object(), group), menu);
  ASSERT_GT(menu.size(), 15u);
  UiVideoPanel* video = Video();
  UiBannerPanel* banner = Banner();
  ASSERT_NE(video, nullptr) << "the teaser has room on this screen";
  ASSERT_NE(banner, nullptr) << "the banner has room on this screen";
  Collect(video->object(), promotion);
  Collect(banner->object(), promotion);
  for (const Box& m : menu) {
    for (const Box& p : promotion) {
      EXPECT_FALSE(Overlap(m.r, p.r)) << p.name << " covers " << m.name;
    }
  }
}

const Shape kShapes[] = {
    {"Design", 720, 1280}, {"TallPhone", 1080, 2340}, {"Tablet", 1536, 2048}, {"WideWindow", 1600, 900}};
std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const Shape& s : kShapes) {
    for (const char* l : {"zh", "en", "ja"}) out.push_back({s, l});
  }
  return out;
}
INSTANTIATE_TEST_SUITE_P(Shapes, PromotionLayoutTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return std::string(info.param.shape.name) + "_" + info.param.language;
});

// On a screen too short for the menu itself (a landscape window of 3:2
// scales by width: 720 x 480 units), the promotion steps aside rather than
// lie over the buttons.
TEST_F(PanelsTest, WhereThereIsNoRoomThePromotionStaysAway) {
  BootWithCatalogue(9, 9, {1620, 1080});
  Seconds(1);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(Banner(), nullptr);
}

}  // namespace layout

}  // namespace
