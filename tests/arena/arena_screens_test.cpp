/*
 * Plays arena matches through the menus and screens a player sees: widgets are tapped by name,
 * pointer and key events are queued, and frames are stepped until the effect shows. The checks
 * then read both the panels and the state behind them: the match director, the registry of holes
 * and the player's record. Most tests come in through FromMenuInto, which picks a mode and leaves
 * the match in its countdown, so about three more seconds must be stepped before the holes can
 * move. Panels come and go with the match, so a test looks them up again after a change of screen.
 */
#include <string>
#include <utility>
#include <vector>

#include "arena_match_fixture.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/joystick.h"
#include "framework/ui/scene_extend_ui.h"
#include "game/screens/ui_arena_pause_panel.h"

namespace {

using sinkhole::ArenaDirector;
using sinkhole::CommonData;
using sinkhole::PlayerPool;
using testing_support::ArenaMatchTest;

class ArenaScreens : public ArenaMatchTest {
 protected:
  // The text of the label `name`, or of the child `part` of it.
  std::string Label(vorn::UiPanel* panel, const char* name, const char* part = nullptr) {
    engine::SceneObject* o = engine::ScriptedPointer::FindWidget(name, &panel->object());
    if (o && part) o = o->FindChild(part);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    // A missing widget, child or text component yields this marker, so the comparison fails with
    // something to read rather than crashing.
    return t ? t->displayText() : std::string("<none>");
  }
  // Void because gtest's ASSERT macros return from the function they stand in; a failure here ends
  // this helper, not the test that called it.
  void FromMenuInto(const char* kind) {
    BootToMenu();
    director();  // short matches
    ASSERT_TRUE(Tap("Btn_Arena", Menu()));
    auto* modes = Menu()->GetChildPanel<sinkhole::UiArenaModePanel>();
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(Tap(kind, modes));
    // Long enough for the play screen to be up, short enough that the countdown still shows 3.
    Seconds(0.4);
    ASSERT_NE(ArenaHud(), nullptr);
  }
};

TEST_F(ArenaScreens, TheMenuOpensAMatchThatTheStickPlaysToItsResult) {
  FromMenuInto("Btn_Classic");
  EXPECT_FALSE(Menu()->shownState()) << "the menu's groups slid away";
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 7u);
  EXPECT_EQ(Label(ArenaHud(), "Lab_Count"), "3");
  EXPECT_EQ(Label(ArenaHud(), "Lab_Time"), "0:20");
  // With the 0.4 seconds already spent this passes the three-second countdown.
  Seconds(3);
  ASSERT_TRUE(CommonData::GameStart);
  // A finger drags the stick to the right and holds it there.
  sinkhole::Player* player = PlayerPool::Player();
  const engine::Vec3 start = player->transform().position();
  Pointer().Press({360, 300});
  // Five moves of 20 take the finger from 360 to 460 with its height unchanged, which is why the
  // hole must go along x and hardly along z.
  for (int x = 380; x <= 460; x += 20) Pointer().Move({static_cast<float>(x), 300});
  Pointer().Wait(60);
  RunPointer();
  const engine::Vec3 moved = player->transform().position() - start;
  EXPECT_GT(moved.x, 5);
  EXPECT_NEAR(moved.z, 0, 1.5f);
  Pointer().Release({460, 300});
  RunPointer();
  // The ranking lists the holes and marks the leader.
  const std::string first = Label(ArenaHud(), "Row0", "Label");
  EXPECT_EQ(first.substr(0, 3), "1  ") << first;
  EXPECT_NE(first.find(PlayerPool::PlayerBuffer[0]->RoleName), std::string::npos) << first;
  PlayOut();
  // If the play screen is still up when the match is over, two seconds let it give way to the
  // result.
  Seconds(ArenaHud() ? 2 : 0.1);
  ASSERT_NE(ArenaResult(), nullptr);
  EXPECT_EQ(ArenaHud(), nullptr);
  const int place = director().PlayerPlace();
  // The record began without coins, so the whole purse is the prize. Classic pays by place alone,
  // so the score passed is 0.
  EXPECT_EQ(CommonData::UserData.Coin, sinkhole::ArenaCoins(sinkhole::ArenaKind::Classic, place, 0));
  EXPECT_EQ(Label(ArenaResult(), "Lab_Reward"), "+" + std::to_string(director().CoinsWon()));
  EXPECT_EQ(Label(ArenaResult(), "Row0", "Place"), "1");
  // Back to the menu: the level mode as it was.
  ASSERT_TRUE(Tap("Btn_Menu", ArenaResult()));
  Seconds(0.5);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
  EXPECT_TRUE(mgr().TrHole->activeSelf());
  EXPECT_TRUE(mgr().MapObj->activeSelf());
  EXPECT_EQ(CommonData::UserData.Level, 1);
  StartFromMenu();
  EXPECT_NE(hole(), nullptr);
}

TEST_F(ArenaScreens, SoloPaysForWhatWasSwallowedAndAgainPlaysOnceMore) {
  FromMenuInto("Btn_Solo");
  Seconds(3.2);
  PlayerPool::Player()->AddScore(640);  // what the hole swallowed
  PlayOut();
  Seconds(2);
  ASSERT_NE(ArenaResult(), nullptr);
  const int coins = CommonData::UserData.Coin;
  // Whole coins only: at 50 points a coin, 640 gives 12.8, paid as 12, the figure the reward label
  // shows.
  EXPECT_EQ(coins, 640 / sinkhole::SoloPointsPerCoin);
  EXPECT_EQ(Label(ArenaResult(), "Lab_Reward"), "+12");
  EXPECT_EQ(Label(ArenaResult(), "Lab_Place"), "Score 640");
  ASSERT_TRUE(Tap("Btn_Again", ArenaResult()));
  Seconds(0.5);
  ASSERT_NE(ArenaHud(), nullptr);
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Countdown);
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 1u);
  EXPECT_EQ(CommonData::UserData.Coin, coins) << "coins are paid once a match";
}

// Esc, the back key and the pause button hold the match; the pause resumes
// it, leaves it for the menu without coins, or quits the game.
class ArenaPause : public ArenaScreens {
 protected:
  // Press and release take a frame each, so a second Esc counts as a new press and not as a key
  // still held.
  void Esc() {
    world->input().Queue(engine::KeyEvent{engine::Key::Escape, true});
    Frames(1);
    world->input().Queue(engine::KeyEvent{engine::Key::Escape, false});
    Frames(1);
  }
  static sinkhole::UiArenaPausePanel* Pause() {
    return Shown<sinkhole::UiArenaPausePanel>(vorn::PanelRoot::PopPanel());
  }
  // The match's clock and the player's hole under a held stick.
  std::pair<float, engine::Vec3> Held(double seconds) {
    // Steps the frames whether or not the match is held, so the same push can be tried under the
    // pause and after it.
    world->input().Queue(engine::KeyEvent{engine::Key::D, true});
    Seconds(seconds);
    world->input().Queue(engine::KeyEvent{engine::Key::D, false});
    Frames(1);
    return {director().TimeLeft(), PlayerPool::Player()->transform().position()};
  }
};

TEST_F(ArenaPause, EscHoldsTheMatchUntilResumed) {
  FromMenuInto("Btn_Classic");
  Seconds(3.2);
  ASSERT_TRUE(CommonData::GameStart);
  Esc();
  ASSERT_NE(Pause(), nullptr);
  EXPECT_EQ(Shown<sinkhole::UiExitTipsPanel>(vorn::PanelRoot::TipsPanel()), nullptr) << "no quit prompt";
  const float left = director().TimeLeft();
  const engine::Vec3 at = PlayerPool::Player()->transform().position();
  // Two seconds of pushing under the pause. The same push after Resume has to move the hole, which
  // shows that the key works and the pause alone stopped it.
  const auto [heldLeft, heldAt] = Held(2);
  EXPECT_FLOAT_EQ(heldLeft, left) << "the clock stands";
  EXPECT_EQ(heldAt, at) << "the hole stands";
  ASSERT_TRUE(Tap("Btn_Resume", Pause()));
  EXPECT_EQ(Pause(), nullptr);
  const auto [runLeft, runAt] = Held(1);
  EXPECT_LT(runLeft, left - 0.9f);
  EXPECT_GT(runAt.x, at.x + 5);
  // Esc toggles, and so does the back key.
  Esc();
  EXPECT_NE(Pause(), nullptr);
  Esc();
  EXPECT_EQ(Pause(), nullptr);
  // Closing by Esc has to clear the flag and put the time scale back, or the match would be left
  // held.
  EXPECT_FALSE(CommonData::IsSuspended);
  EXPECT_EQ(world->time().timeScale, 1);
}

TEST_F(ArenaPause, LeavingTheMatchGoesToTheMenuWithoutCoins) {
  FromMenuInto("Btn_Royale");
  Seconds(4);
  const int coins = CommonData::UserData.Coin;
  ASSERT_TRUE(Tap("Btn_Pause", ArenaHud()));
  ASSERT_NE(Pause(), nullptr);
  ASSERT_TRUE(Tap("Btn_Leave", Pause()));
  // As long as other tests wait for a result to appear, so its absence below means none is coming.
  Seconds(2);
  EXPECT_EQ(Pause(), nullptr);
  EXPECT_EQ(ArenaHud(), nullptr);
  EXPECT_EQ(ArenaResult(), nullptr) << "no result for a match left";
  ASSERT_NE(Menu(), nullptr);
  EXPECT_TRUE(Menu()->shownState());
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Idle);
  EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
  EXPECT_EQ(CommonData::UserData.Coin, coins);
  EXPECT_EQ(world->time().timeScale, 1);
  // The menu plays on: a level starts from it.
  StartFromMenu();
  EXPECT_NE(hole(), nullptr);
}

TEST_F(ArenaPause, QuitEndsTheGameFromThePause) {
  FromMenuInto("Btn_Solo");
  Seconds(1);  // a countdown can be paused too
  Esc();
  ASSERT_NE(Pause(), nullptr);
  ASSERT_TRUE(Tap("Btn_Quit", Pause()));
  EXPECT_TRUE(sinkhole::UiExitTipsPanel::QuitRequested());
}

TEST_F(ArenaPause, OutsideAMatchEscStillAsksToQuit) {
  BootToMenu();
  Esc();
  EXPECT_EQ(Pause(), nullptr);
  EXPECT_NE(Shown<sinkhole::UiExitTipsPanel>(vorn::PanelRoot::TipsPanel()), nullptr);
}

TEST_F(ArenaScreens, TheModeChoiceCanBeClosed) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Arena", Menu()));
  auto* modes = Menu()->GetChildPanel<sinkhole::UiArenaModePanel>();
  ASSERT_TRUE(Tap("Btn_Close", modes));
  Seconds(0.2);
  EXPECT_NE(Menu(), nullptr);
  // Closing the choice must leave no trace of a match: no holes registered and the director still
  // idle.
  EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Idle);
}

TEST_F(ArenaScreens, ArrowKeysSteerThroughTheStick) {
  FromMenuInto("Btn_Solo");
  Seconds(3.1);
  sinkhole::Player* player = PlayerPool::Player();
  const engine::Vec3 start = player->transform().position();
  world->input().Queue(engine::KeyEvent{engine::Key::W, true});
  Seconds(0.5);
  world->input().Queue(engine::KeyEvent{engine::Key::W, false});
  Frames(1);
  const engine::Vec3 moved = player->transform().position() - start;
  // W pushes up the z axis; 5 in half a second is a speed of 10, and one frame of that is about
  // 0.17, inside the tolerance.
  EXPECT_NEAR(moved.z, 5, 0.3f);
  EXPECT_NEAR(moved.x, 0, 1e-3);
}

TEST_F(ArenaScreens, TheBotSteersThroughThePlayScreenAndAFallenHoleGoesNowhere) {
  FromMenuInto("Btn_Royale");
  Seconds(3.2);
  ASSERT_TRUE(CommonData::GameStart);
  sinkhole::UiArenaPlayPanel* hud = ArenaHud();
  ASSERT_TRUE(hud->TrHint->activeSelf()) << "the hint waits for the first touch";
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    if (ref.get() != PlayerPool::Player()) ref->MoveSpeed = 0;  // no rival comes for the player
  }
  engine::SceneObject::Create("Bot", nullptr)->AddComponent<sinkhole::ArenaBot>();
  sinkhole::Player* player = PlayerPool::Player();
  const engine::Vec3 start = player->transform().position();
  Seconds(1);
  EXPECT_FALSE(hud->TrHint->activeSelf()) << "the bot's thumb took the hint away as a player's does";
  EXPECT_GT(glm::length(player->transform().position() - start), 1);
  // Swallowed out of the royale: the screen takes the stick away, and the
  // bot's pushes move the hole no more.
  sinkhole::BaseHole* hunter = PlayerPool::PlayerBuffer[0].get() == player
                                   ? PlayerPool::PlayerBuffer[1].get()
                                   : PlayerPool::PlayerBuffer[0].get();
  // Whichever of the first two holes is not the player does the swallowing, since the registry's
  // order changes with the scores.
  hunter->KillRole(*player);
  Frames(2);
  ASSERT_TRUE(player->IsDead);
  const engine::Vec3 fell = player->transform().position();
  Seconds(1);
  // Exact equality: the bot is still there pushing, and not even a small step may come through.
  EXPECT_EQ(player->transform().position(), fell);
}

}  // namespace

namespace {

// Smallest and largest corner of a widget on the canvas.
std::pair<engine::Vec2, engine::Vec2> CanvasBox(engine::SceneObject* o) {
  // Starting inside out, the first corner replaces both ends. A turned widget gets the upright box
  // round its corners.
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (const engine::Vec2& c : vorn::SceneExtend::GetRectTransform(o)->GetCanvasCorners()) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo, hi};
}

bool Overlap(const std::pair<engine::Vec2, engine::Vec2>& a, const std::pair<engine::Vec2, engine::Vec2>& b) {
  // Strict comparisons, so boxes that only share an edge do not overlap: 0 to 10 and 10 to 20 fail
  // at 10 < 10.
  return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y && b.first.y < a.second.y;
}

TEST_F(ArenaScreens, ArrowsOfRivalsAllRoundKeepOutFromUnderTheRankingAndTheFeed) {
  FromMenuInto("Btn_Royale");
  Seconds(3.2);
  ASSERT_TRUE(CommonData::GameStart);
  // The rivals in a ring round the player's hole, out of sight on every side.
  sinkhole::Player* player = PlayerPool::Player();
  const engine::Vec3 at = player->transform().position();
  const size_t rivals = PlayerPool::PlayerBuffer.size() - 1;
  size_t n = 0;
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    if (ref.get() == player) continue;
    // The index counts rivals only, as the player is skipped above. A royale's 19 rivals stand
    // about 19 degrees apart on a circle of radius 60, the first straight along z.
    const float a = 2 * 3.14159265f * static_cast<float>(n++) / static_cast<float>(rivals);
    ref->transform().SetPosition(at + engine::Vec3(60 * std::sin(a), 0, 60 * std::cos(a)));
  }
  Frames(2);
  sinkhole::UiArenaPlayPanel* hud = ArenaHud();
  ASSERT_NE(hud, nullptr);
  std::vector<std::pair<engine::Vec2, engine::Vec2>> cards{CanvasBox(hud->TrRank.get())};
  if (engine::SceneObject* feed = hud->TrFeed.get(); feed && feed->activeInHierarchy()) {
    cards.push_back(CanvasBox(feed->FindChild("Back")));
  }
  int shown = 0;
  for (const auto& pieces : hud->Marks()->drawn()) {
    if (!pieces.arrow || !pieces.arrow->activeSelf()) continue;
    ++shown;
    // Arrow and pill are checked each by itself, so one hidden under a card is caught even if the
    // other is clear.
    for (engine::SceneObject* o : {pieces.arrow->FindChild("Arrow"), pieces.pill.get()}) {
      if (!o || !o->activeInHierarchy()) continue;
      for (const auto& card : cards) {
        EXPECT_FALSE(Overlap(CanvasBox(o), card))
            << o->name() << " of the mark for " << pieces.name->GetComponent<engine::Text>()->text << " at "
            << CanvasBox(o).first.x << "," << CanvasBox(o).first.y << " to " << CanvasBox(o).second.x << ","
            << CanvasBox(o).second.y << " under the card " << card.first.x << "," << card.first.y << " to "
            << card.second.x << "," << card.second.y;
      }
    }
  }
  // Without marks on screen the loop above would pass with nothing checked; asking for 12 of the
  // 19 rules that out.
  EXPECT_GE(shown, 12) << "rivals all round, most out of sight";
}

}  // namespace
