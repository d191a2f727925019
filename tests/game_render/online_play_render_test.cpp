// The arena played online from the menu, on a real match server, as the
// player sees it: the city, the ranking of the server's seats, the rivals'
// marks and the server's clock while it runs, and the server's ranking on
// the result. Checks go by properties of the pictures, written to
// $SINKHOLE_RENDER_OUT when it is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../arena/arena_match_fixture.h"
#include "../online/child_process.h"
#include "engine/platform/language.h"
#include "engine/time/paced_runner.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "game/netplay/online_run.h"
#include "game/online/protocol.h"
#include "game_render/drawn_game.h"

namespace {

using game_render_test::Rgb;
using sinkhole::ArenaDirector;
using sinkhole::OnlineRun;
using Look = sinkhole::IndicatorLayout::Look;

// A bound for a failing run only: a short match, its countdown and the city
// loading on a busy machine.
constexpr auto kBound = std::chrono::seconds(90);
constexpr int kMatchSeconds = 8;

// A server on a free port that fills the seats with bots as soon as one person waits.
class MatchServer {
 public:
  MatchServer()
      : process_(SERVER_BINARY,
                 {"--port", "0", "--match-people", "1", "--fill-seconds", "0", "--match-seconds",
                  std::to_string(kMatchSeconds), "--match-seed", "5"},
                 true) {
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    std::smatch at;
    for (std::string line = process_.Line(); !line.empty(); line = process_.Line()) {
      if (std::regex_search(line, at, listening)) {
        port = static_cast<uint16_t>(std::stoi(at[1]));
        return;
      }
    }
  }
  // The names of the server's result, best first: "match 1: result 1. Ann 62, 2. Bo 40".
  std::vector<std::string> Ranking() {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < deadline && !process_.Ended()) {
      const std::string line = process_.Line(std::chrono::seconds(5));
      const size_t at = line.find(": result ");
      if (at == std::string::npos) continue;
      std::vector<std::string> names;
      const std::regex placing("[0-9]+\\. (.+?) -?[0-9]+(, |$)");
      const std::string rest = line.substr(at + 9);
      for (auto it = std::sregex_iterator(rest.begin(), rest.end(), placing); it != std::sregex_iterator();
           ++it)
        names.push_back((*it)[1]);
      return names;
    }
    return {};
  }
  uint16_t port = 0;

 private:
  online_test::ChildProcess process_;
};

class OnlinePlayPicture : public game_render_test::Drawn<testing_support::ArenaMatchTest> {
 public:
  void SetUp() override {
    Drawn::SetUp();
    ASSERT_NE(server.port, 0) << "the server did not start";
    OnlineRun::ServerHost = "127.0.0.1";
    OnlineRun::ServerPort = server.port;
  }
  void TearDown() override {
    Drawn::TearDown();
    OnlineRun::ServerHost = sinkhole::online::kDefaultAddress;
    OnlineRun::ServerPort = sinkhole::online::kDefaultPort;
  }
  // Frames until `done`. The server plays in real time, so the frames keep its
  // pace, as the game's own loop does; the wall clock only bounds a run that fails.
  template <class Done>
  bool FramesUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    engine::PacedRunner().Run(*world, 0,
                              [&] { return done() || std::chrono::steady_clock::now() > deadline; });
    return done();
  }
  void PacedFrames(int n) { engine::PacedRunner().Run(*world, n); }
  static std::string TextOf(engine::SceneObject* o, const char* child) {
    engine::SceneObject* c = o ? vorn::SceneExtend::FindChildByName(o, child) : nullptr;
    auto* t = c ? c->GetComponent<engine::Text>() : nullptr;
    return t ? t->displayText() : "<none>";
  }
  // A box of the picture (x, y from the top left, width, height) covering a widget.
  static std::array<int, 4> BoxOf(engine::SceneObject* o) {
    const auto c = vorn::SceneExtend::GetRectTransform(o)->GetScreenCorners();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : c)
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {static_cast<int>(x0), kHeight - static_cast<int>(y1), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
  }
  static bool Near(const Rgb& p, const engine::Color& c, int tolerance) {
    return std::abs(p.r - static_cast<int>(c.r * 255)) + std::abs(p.g - static_cast<int>(c.g * 255)) +
               std::abs(p.b - static_cast<int>(c.b * 255)) <
           tolerance;
  }
  // Pixels of the box far from its mean brightness: letters or marks drawn on it.
  static int Inked(const engine::Bitmap& img, const std::array<int, 4>& b) {
    const float mean = MeanLuma(img, b[0], b[1], b[2], b[3]);
    return Count(img, b[0], b[1], b[2], b[3],
                 [mean](const Rgb& c) { return std::fabs(c.luma() - mean) > 60; });
  }
  // The spread of brightness over a box: a city of streets and buildings, not a flat fill.
  static float LumaSpread(const engine::Bitmap& img, int x0, int y0, int w, int h) {
    const float mean = MeanLuma(img, x0, y0, w, h);
    return std::sqrt(
        Mean(img, x0, y0, w, h, [mean](const Rgb& c) { return (c.luma() - mean) * (c.luma() - mean); }));
  }

  MatchServer server;
};

TEST_F(OnlinePlayPicture, TheMenusOnlineMatchIsDrawnFromTheServerToItsResult) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Arena", Menu()));
  ASSERT_TRUE(Tap("Btn_OnlineClassic", Menu()->GetChildPanel<sinkhole::UiArenaModePanel>()));
  ArenaDirector& director = *ArenaDirector::Instance();
  ASSERT_TRUE(FramesUntil([&] {
    return director.online && director.phase() == ArenaDirector::Phase::Running && ArenaHud() &&
           director.TimeLeft() < kMatchSeconds - 1;
  })) << "the online match never ran: online "
      << director.online << ", phase " << static_cast<int>(director.phase()) << ", " << director.TimeLeft()
      << " s left";
  PacedFrames(30);
  const engine::Bitmap img = Draw("online_classic_running");
  auto& hud = *ArenaHud();

  EXPECT_GT(LumaSpread(img, 60, 400, kWidth - 120, 500), 12) << "the city is drawn";
  EXPECT_GT(MeanChroma(img, 60, 400, kWidth - 120, 500), 15) << "the city is drawn in colour";

  // The clock counts down the server's short match, not a length of the game's own.
  EXPECT_LE(director.TimeLeft(), kMatchSeconds);
  const std::string clock = TextOf(&hud.object(), "Lab_Time");
  EXPECT_TRUE(clock == "0:0" + std::to_string(static_cast<int>(std::ceil(director.TimeLeft())))) << clock;
  EXPECT_GT(Inked(img, BoxOf(&hud.Lab_Time->object())), 40) << "the clock is drawn: " << clock;

  // The ranking card: a row per seat shown, its letters drawn.
  std::vector<std::string> cardRows;
  for (int row = 0; row < sinkhole::UiArenaPlayPanel::kRankRows; ++row) {
    engine::SceneObject* r = vorn::SceneExtend::FindChildByName(&hud.object(), "Row" + std::to_string(row));
    ASSERT_TRUE(r && r->activeInHierarchy()) << "row " << row;
    cardRows.push_back(TextOf(r, "Label"));
    EXPECT_GT(Inked(img, BoxOf(vorn::SceneExtend::FindChildByName(r, "Label"))), 60) << cardRows.back();
  }

  // The rivals' marks: each arrow drawn in its rival's colour where it was placed.
  const sinkhole::RivalMarks& marks = *hud.Marks();
  int arrows = 0;
  for (size_t i = 0; i < marks.marks().size(); ++i) {
    const auto& mark = marks.marks()[i];
    if (mark.look != Look::Labelled && mark.look != Look::Bare) continue;
    ++arrows;
    const auto* arrow = marks.drawn()[i].arrow->FindChild("Arrow")->GetComponent<engine::Image>();
    const auto half = sinkhole::IndicatorLayout::kArrowHalf;
    const int near =
        Count(img, static_cast<int>(kWidth / 2 + mark.at.x - half.x),
              static_cast<int>(kHeight / 2 - mark.at.y - half.y), static_cast<int>(2 * half.x),
              static_cast<int>(2 * half.y), [&](const Rgb& p) { return Near(p, arrow->color, 60); });
    EXPECT_GT(near, 300) << marks.rivals()[i]->RoleName << "'s arrow is drawn";
  }
  EXPECT_GE(arrows, 3) << "six rivals round the player at the start: most are marked";

  ASSERT_TRUE(FramesUntil([&] { return ArenaResult() != nullptr; })) << "the result never showed";
  PacedFrames(60);  // the panel's opening is over
  const std::vector<std::string> ranking = server.Ranking();
  ASSERT_EQ(ranking.size(), 7u) << "a classic of seven seats";
  for (const std::string& row : cardRows) {
    EXPECT_TRUE(std::any_of(ranking.begin(), ranking.end(),
                            [&](const std::string& name) { return row.find(name) != std::string::npos; }))
        << "the card showed " << row << ", not one of the server's seats";
  }

  const engine::Bitmap result = Draw("online_classic_result");
  auto* panel = ArenaResult();
  for (int row = 0; row < sinkhole::UiArenaResultPanel::kRows - 1; ++row) {
    engine::SceneObject* r =
        vorn::SceneExtend::FindChildByName(&panel->object(), "Row" + std::to_string(row));
    ASSERT_TRUE(r && r->activeInHierarchy()) << "row " << row;
    EXPECT_EQ(TextOf(r, "Name"), ranking[static_cast<size_t>(row)]) << "place " << row + 1;
    EXPECT_GT(Inked(result, BoxOf(vorn::SceneExtend::FindChildByName(r, "Name"))), 40)
        << ranking[static_cast<size_t>(row)] << " is drawn";
  }
  EXPECT_GT(Inked(result, BoxOf(&panel->Lab_Title->object())), 100) << "the title is drawn";
}

// The Online card holds the choice of kind, readable in every language:
// each kind's words drawn inside its own pill, none spilling past it.
TEST_F(OnlinePlayPicture, TheOnlineCardOffersEachKindInEveryLanguage) {
  BootToMenu();
  for (const char* language : {"zh", "en", "ja"}) {
    engine::Language::Override(language);
    ASSERT_TRUE(Tap("Btn_Arena", Menu())) << language;
    Seconds(0.5);
    auto* modes = Menu()->GetChildPanel<sinkhole::UiArenaModePanel>();
    ASSERT_NE(modes, nullptr);
    const engine::Bitmap img = Draw(std::string("online_choice_") + language);
    for (const char* kind : {"Btn_OnlineClassic", "Btn_OnlineRoyale"}) {
      engine::SceneObject* pill = vorn::SceneExtend::FindChildByName(&modes->object(), kind);
      ASSERT_NE(pill, nullptr) << kind;
      const auto* words = vorn::SceneExtend::FindChildByName(pill, "Text")->GetComponent<engine::Text>();
      const auto [x, y, w, h] = BoxOf(pill);
      const auto ink = [&](const Rgb& p) { return Near(p, words->color, 90); };
      EXPECT_GT(Count(img, x, y, w, h, [](const Rgb& p) { return p.luma() > 225; }), w * h / 3)
          << kind << " has its face in " << language;
      EXPECT_GT(Count(img, x + 8, y + 4, w - 16, h - 8, ink), 150)
          << kind << " says " << words->displayText() << " in " << language;
      // Words too wide for the pill would reach its rounded ends, or wrap to a second line.
      const int middle = y + h / 2 - 6;
      EXPECT_LT(Count(img, x + 4, middle, 8, 12, ink), 4) << words->displayText() << " reaches the left end";
      EXPECT_LT(Count(img, x + w - 12, middle, 8, 12, ink), 4)
          << words->displayText() << " reaches the right end";
      int inkedRows = 0;
      for (int row = y + 2; row < y + h - 2; ++row) inkedRows += Count(img, x + 14, row, w - 28, 1, ink) > 1;
      EXPECT_LT(inkedRows, h * 6 / 10) << words->displayText() << " takes more than a line in " << language;
    }
    ASSERT_TRUE(Tap("Btn_Close", modes)) << language;
    Seconds(0.5);
  }
  engine::Language::Override("en");
}

// Each kind of the card starts an online match of that kind on the server.
class OnlineChoice : public OnlinePlayPicture,
                     public testing::WithParamInterface<std::pair<const char*, sinkhole::ArenaKind>> {};

TEST_P(OnlineChoice, StartsAnOnlineMatchOfItsKind) {
  const auto [button, kind] = GetParam();
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Arena", Menu()));
  ASSERT_TRUE(Tap(button, Menu()->GetChildPanel<sinkhole::UiArenaModePanel>()));
  ArenaDirector& director = *ArenaDirector::Instance();
  ASSERT_TRUE(FramesUntil([&] { return director.online && ArenaHud() != nullptr; }))
      << button << " started no online match";
  EXPECT_EQ(director.kind, kind) << button;
  EXPECT_EQ(static_cast<int>(sinkhole::PlayerPool::PlayerBuffer.size()), sinkhole::RulesOf(kind).holes)
      << button;
}

INSTANTIATE_TEST_SUITE_P(Kinds, OnlineChoice,
                         testing::Values(std::pair{"Btn_OnlineClassic", sinkhole::ArenaKind::Classic},
                                         std::pair{"Btn_OnlineRoyale", sinkhole::ArenaKind::Royale}));

}  // namespace
