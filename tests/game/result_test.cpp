/*
 * Plays levels from the menu to their end and checks what the result panel shows, what it pays and
 * what it leads to next. Finish sets the level, starts it, fixes score and outcome, dispatches
 * Game_Over and hands back the open panel; the tests then tap its buttons and run game time, since
 * coins, closing and the skin offer come at different moments. The shared state is the static
 * CommonData record, which the tests read and, in the skin test, also edit.
 */
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "screens_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::UiResultPanel;
using testing_support::ScreensTest;

class Results : public ScreensTest {
 public:
  // Level `level` played from the menu and ended: won or lost.
  UiResultPanel* Finish(int level, bool won) {
    // The level goes into both the record and the manager before the start button is tapped. Score
    // and outcome follow once the level runs, but before Game_Over goes out, so its handlers find
    // them set.
    CommonData::UserData.Level = level;
    mgr().ChangeGkLevel(level);
    StartFromMenu();
    hole()->SumScore = 17;
    CommonData::IsWin = won;
    vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
    // A win is given 126 frames and a loss 6 before the panel is looked up. Result returns null if
    // no active panel is there by then.
    Seconds(won ? 2.1 : 0.1);
    return Result();
  }
  // A missing label reads as an empty string, so the comparison fails instead of the test
  // crashing.
  static std::string Label(engine::Text* t) { return t ? t->text : std::string(); }
};

TEST_F(Results, WinningLevelTwoPaysFiftyAndOffersASkinOnReachingThree) {
  BootToMenu();
  UiResultPanel* r = Finish(2, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Label(r->Lab_Level.get()), "Level 2");
  EXPECT_EQ(Label(r->Lab_Score.get()), "Score 17");
  EXPECT_EQ(Label(r->Lab_Zuihao.get()), "Best Score " + std::to_string(sinkhole::GKMapTool::MaxScore));
  EXPECT_EQ(Label(r->Lab_Reward.get()), "50");
  EXPECT_TRUE(Visible("WinTitle", r));
  EXPECT_FALSE(Visible("LoseTitle", r));
  EXPECT_TRUE(Visible("Btn_Ad", r));
  EXPECT_FALSE(Visible("Btn_Continue", r));
  EXPECT_FALSE(Visible("Btn_Close", r));  // for the first 2 s
  // The record moves on to level 3 while the panel still shows level 2, the one just played. The
  // coins wait for the close button.
  EXPECT_EQ(CommonData::UserData.Level, 3);
  EXPECT_EQ(CommonData::UserData.PlayCount, 1);

  Seconds(2);
  ASSERT_TRUE(Tap("Btn_Close", r));
  EXPECT_EQ(CommonData::UserData.Coin, 50);
  EXPECT_TRUE(Visible("CoinAnim", r));
  ASSERT_TRUE(Tap("Btn_Close", r));  // a second press while the coins fly adds nothing
  EXPECT_EQ(CommonData::UserData.Coin, 50);
  // The record has the coins from the first press, but the label is checked only after the
  // animation has had 1.5 s. The panel is gone about half a second later.
  Seconds(1.5);
  EXPECT_EQ(Label(r->Lab_Coin.get()), "50");
  Seconds(0.5);
  EXPECT_EQ(Result(), nullptr);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(map().TrLevel->child(0)->name(), "3");  // the next level stands behind the menu
  EXPECT_EQ(Offer(), nullptr);
  // The offer comes after the menu, not with it: absent when the menu first shows, up 0.6 s later.
  Seconds(0.6);
  ASSERT_NE(Offer(), nullptr);
  Seconds(0.4);
  ASSERT_TRUE(Tap("Btn_Close", Offer()));  // declining grants nothing
  EXPECT_EQ(CommonData::UserData.SkinList.size(), 6u);
  EXPECT_EQ(CommonData::UserData.CurSkinId, 101);
  // The save is written on a one-second tick that counts game frames, so a full second is run
  // before the file is read.
  Seconds(1);
  EXPECT_EQ(SavedRecord().Coin, 50);
  EXPECT_EQ(SavedRecord().Level, 3);
}

TEST_F(Results, TheVideoPaysFiveTimesOnce) {
  BootToMenu();
  testing_support::LogLines log;
  UiResultPanel* r = Finish(4, true);
  // The test runs as a desktop, where the video counts as watched at once: 5 × 50 = 250 coins,
  // with no wait and before the panel closes.
  ASSERT_TRUE(Tap("Btn_Ad", r));
  EXPECT_EQ(CommonData::UserData.Coin, 250);
  EXPECT_EQ(log.Count("UM Event key:ResultRewardAd"), 1);
  EXPECT_FALSE(Visible("Btn_Ad", r));
  Seconds(2);
  // The result of this tap is not checked, so the test holds whether or not the button is there;
  // either way the coins must stay at 250.
  Tap("Btn_Close", r);  // the reward is in already
  EXPECT_EQ(CommonData::UserData.Coin, 250);
  Seconds(2);
  EXPECT_EQ(Result(), nullptr);
  EXPECT_EQ(Offer(), nullptr);  // level 5 brings no offer
}

TEST_F(Results, ALossPaysNothingAndRetriesTheSameLevel) {
  BootToMenu();
  UiResultPanel* r = Finish(7, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Label(r->Lab_Reward.get()), "0");
  EXPECT_TRUE(Visible("LoseTitle", r));
  EXPECT_FALSE(Visible("Btn_Ad", r));
  ASSERT_TRUE(Visible("Btn_Continue", r));
  EXPECT_EQ(CommonData::UserData.Level, 7);
  // Kept only to compare addresses after the retry: a different one shows that the level got a new
  // hole.
  sinkhole::GKPlayer* before = hole();
  ASSERT_TRUE(Tap("Btn_Continue", r));
  EXPECT_EQ(Result(), nullptr);
  ASSERT_NE(Hud(), nullptr);
  EXPECT_NE(hole(), before);
  EXPECT_TRUE(CommonData::IsReset);
  EXPECT_EQ(CommonData::UserData.Level, 7);
  EXPECT_EQ(Hud()->CurLab->text, "7");

  // Lost again, then back to the menu: still no coins.
  CommonData::IsWin = false;
  // This second loss bypasses Finish, so the play count of 2 below is one from Finish and one from
  // here.
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(2.2);
  ASSERT_TRUE(Tap("Btn_Close", Result()));
  EXPECT_EQ(CommonData::UserData.Coin, 0);
  EXPECT_EQ(CommonData::UserData.PlayCount, 2);
  ASSERT_NE(Menu(), nullptr);
  Seconds(0.6);
  EXPECT_EQ(Offer(), nullptr);  // level 7 is no offer level
}

TEST(FreeSkinOffer, ComesWithLevelThreeAndEveryFifthFromEight) {
  for (int level = 1; level <= 40; ++level) {
    // Gives 3, 8, 13, 18 and so on up to 38. The rule depends on the level alone; which skins are
    // owned is tested separately below.
    const bool expected = level == 3 || (level >= 8 && (level - 8) % 5 == 0);
    EXPECT_EQ(UiResultPanel::OffersNewSkin(level), expected) << level;
  }
}

TEST_F(Results, NoOfferOnceEverySpecialSkinIsOwnedAndOneLeftIsAlwaysOffered) {
  BootToMenu();
  // A reference to the live list, so the additions and the removal below change the player's
  // record directly.
  auto& skins = CommonData::UserData.SkinList;
  for (int id : CommonData::TeshuList) skins.push_back(id);
  UiResultPanel* r = Finish(7, true);  // level 8: an offer level
  Seconds(2);
  ASSERT_TRUE(Tap("Btn_Close", r));
  // Covers both waits: about 2 s for the panel to close, then 0.6 s for an offer to appear.
  Seconds(2.6);
  EXPECT_EQ(Offer(), nullptr);

  // Skin 24 must be in TeshuList, because erase may not be given the end iterator. With one skin
  // unowned, the offer has a single possible answer.
  skins.erase(std::find(skins.begin(), skins.end(), 24));
  r = Finish(12, true);  // level 13
  Seconds(2);
  ASSERT_TRUE(Tap("Btn_Close", r));
  Seconds(2.6);
  ASSERT_NE(Offer(), nullptr);
  EXPECT_EQ(Offer()->NewSkinId, 24);
  EXPECT_EQ(Offer()->SkinImg->sprite, "Textures/UI/Skins/skin_24");
  Seconds(0.3);
  ASSERT_TRUE(Tap("Btn_Ad", Offer()));  // off the phone: granted at once
  EXPECT_EQ(Offer(), nullptr);
  EXPECT_EQ(CommonData::UserData.CurSkinId, 24);
  // The grant adds the skin exactly once, which also completes the special set again.
  EXPECT_EQ(std::count(skins.begin(), skins.end(), 24), 1);
  EXPECT_TRUE(CommonData::IsTeshuFinish());
  EXPECT_EQ(mgr().SkinObj->name(), "skin_24");  // the menu's hole wears it
}

}  // namespace
