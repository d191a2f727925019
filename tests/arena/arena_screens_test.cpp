/*
 * Walks the arena's screens as a player would, by taps, a dragged stick and keys, and checks both
 * what the panels show and what the match state holds. FromMenuInto carries a test from the menu
 * through the mode choice into a match, and Label reads back the text on screen. Scripted pointer
 * steps are collected first and take effect when RunPointer plays them. Game state is read from
 * PlayerPool, CommonData and the director, so a check can compare a label with the value behind
 * it.
 */
#include <string>

#include "arena_match_fixture.h"
#include "engine/ui/text.h"
#include "framework/ui/joystick.h"

namespace {

using sinkhole::ArenaDirector;
using sinkhole::CommonData;
using sinkhole::PlayerPool;
using testing_support::ArenaMatchTest;

class ArenaScreens : public ArenaMatchTest {
 protected:
  // The text of the label `name`, or of the child `part` of it.
  std::string Label(vorn::UiPanel* panel, const char* name, const char* part = nullptr) {
    // A missing widget, child or text component ends in the same fallback text, so a wrong name
    // shows up as a failed comparison and not as a null pointer crash.
    engine::SceneObject* o = engine::ScriptedPointer::FindWidget(name, &panel->object());
    if (o && part) o = o->FindChild(part);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->displayText() : std::string("<none>");
  }
  // Returns void because gtest's fatal assertions return from the function they stand in. A
  // failure here therefore leaves this helper, not the test that called it.
  void FromMenuInto(const char* kind) {
    BootToMenu();
    // Called for its side effect alone, so it comes before the tap that leads into a match.
    director();  // short matches
    ASSERT_TRUE(Tap("Btn_Arena", Menu()));
    auto* modes = Menu()->GetChildPanel<sinkhole::UiArenaModePanel>();
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(Tap(kind, modes));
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
  // The countdown label began at 3, so three seconds bring the match to its start.
  Seconds(3);
  ASSERT_TRUE(CommonData::GameStart);
  // A finger drags the stick to the right and holds it there.
  sinkhole::Player* player = PlayerPool::Player();
  const engine::Vec3 start = player->transform().position();
  Pointer().Press({360, 300});
  // Five moves, from 380 to 460, end 100 to the right of the press. The height stays at 300, which
  // is why hardly any movement along z is accepted below.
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
  // If the match is over but its HUD is still up, the result needs time to replace it; otherwise a
  // short wait is enough.
  Seconds(ArenaHud() ? 2 : 0.1);
  ASSERT_NE(ArenaResult(), nullptr);
  EXPECT_EQ(ArenaHud(), nullptr);
  const int place = director().PlayerPlace();
  // The whole balance is compared with the pay for one match, so this holds only for a player who
  // began with no coins.
  EXPECT_EQ(CommonData::UserData.Coin, sinkhole::ArenaCoins(sinkhole::ArenaKind::Classic, place));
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

TEST_F(ArenaScreens, AgainPlaysTheSameKindOnceMore) {
  FromMenuInto("Btn_Solo");
  PlayOut();
  Seconds(2);
  ASSERT_NE(ArenaResult(), nullptr);
  // Read once the result is up, after the match has paid, so that any second payment on restarting
  // would show.
  const int coins = CommonData::UserData.Coin;
  ASSERT_TRUE(Tap("Btn_Again", ArenaResult()));
  Seconds(0.5);
  ASSERT_NE(ArenaHud(), nullptr);
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Countdown);
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 1u);
  EXPECT_EQ(CommonData::UserData.Coin, coins) << "coins are paid once a match";
}

TEST_F(ArenaScreens, TheModeChoiceCanBeClosed) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Arena", Menu()));
  auto* modes = Menu()->GetChildPanel<sinkhole::UiArenaModePanel>();
  ASSERT_TRUE(Tap("Btn_Close", modes));
  Seconds(0.2);
  EXPECT_NE(Menu(), nullptr);
  EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Idle);
}

TEST_F(ArenaScreens, ArrowKeysSteerThroughTheStick) {
  FromMenuInto("Btn_Solo");
  // Just longer than the countdown, so the hole can already move when the key goes down.
  Seconds(3.1);
  sinkhole::Player* player = PlayerPool::Player();
  const engine::Vec3 start = player->transform().position();
  world->input().Queue(engine::KeyEvent{engine::Key::W, true});
  Seconds(0.5);
  world->input().Queue(engine::KeyEvent{engine::Key::W, false});
  Frames(1);
  const engine::Vec3 moved = player->transform().position() - start;
  // Holding W for half a second covers 5 units, a speed of about 10 a second, straight along +z.
  EXPECT_NEAR(moved.z, 5, 0.3f);
  EXPECT_NEAR(moved.x, 0, 1e-3);
}

}  // namespace
