#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "screens_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::Paizi;
using sinkhole::UiGKResurrectPanel;
using testing_support::ScreensTest;

class Revive : public ScreensTest {
 public:
  // In a level from the menu, the hole just short of a first signboard it
  // cannot pass: the revive prompt is up.
  Paizi* FailFirstBoard() {
    BootToMenu();
    StartFromMenu();
    Grip();
    Lift();
    return FailAgain();
  }
  Paizi* FailAgain() {
    Paizi* board = map().TrPaizis->child(0)->GetComponent<Paizi>();
    board->MaxScore = 100000;
    hole()->transform().SetPosition({0, 0, board->transform().position().z - 8.5f});
    Frames(5);
    return board;
  }
  std::string Time() { return Prompt()->Lab_Time->text; }

  int overs = 0;
  void CountGameOvers() {
    vorn::EventControl::AddListener(this, sinkhole::EventMesg::Game_Over,
                                    vorn::Handler<>(this, "over", [this] { ++overs; }));
  }
  void TearDown() override {
    vorn::EventControl::RemvoeListener(this);
    ScreensTest::TearDown();
  }
};

TEST_F(Revive, TheCountdownEndsTheLevelAndTheCloseButtonComesAfterTwoSeconds) {
  BootToMenu();
  StartFromMenu();
  CountGameOvers();
  CommonData::IsWin = false;  // as the failed signboard leaves it
  bool revived = false;
  Hud()->FuhuoHandler([&] { revived = true; });
  UiGKResurrectPanel* prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Time(), "10");
  EXPECT_FALSE(Visible("Btn_Close", prompt));
  Seconds(1.9);
  EXPECT_FALSE(Tap("Btn_Close", prompt));  // nothing there to press yet
  Seconds(0.2);
  EXPECT_TRUE(Visible("Btn_Close", prompt));
  EXPECT_EQ(Time(), "7");
  // The countdown's first step comes at once: 0 arrives 9 s after the start.
  Seconds(6.8);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Time(), "1");
  EXPECT_EQ(overs, 0);
  Seconds(0.2);
  EXPECT_EQ(Prompt(), nullptr);
  EXPECT_EQ(overs, 1);
  EXPECT_FALSE(revived);
  Frames(2);
  ASSERT_NE(Result(), nullptr);
  Seconds(12);
  EXPECT_EQ(overs, 1);  // the countdown's end does not come twice
}

TEST_F(Revive, GivingUpIsALoss) {
  FailFirstBoard();
  CountGameOvers();
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_FALSE(CommonData::IsWin);
  EXPECT_TRUE(CommonData::IsPause);
  Seconds(2.1);
  ASSERT_TRUE(Tap("Btn_Close", Prompt()));
  EXPECT_EQ(overs, 1);
  Frames(2);
  ASSERT_NE(Result(), nullptr);
  EXPECT_TRUE(Visible("LoseTitle", Result()));
}

TEST_F(Revive, AVideoRevivesSeventyBackAndTwoFailuresGetTwoFreshPrompts) {
  Paizi* board = FailFirstBoard();
  testing_support::LogLines log;  // after start-up, which switches the log off
  ASSERT_NE(Prompt(), nullptr);
  Seconds(3);
  ASSERT_TRUE(Tap("Btn_Ad", Prompt()));  // off the phone the video counts as watched at once
  EXPECT_EQ(Prompt(), nullptr);
  EXPECT_EQ(log.Count("UM Event key:DeadAd"), 1);
  EXPECT_NEAR(hole()->transform().position().z, board->transform().position().z - 70, 1e-3);
  EXPECT_TRUE(CommonData::IsPause);
  Seconds(1.1);
  EXPECT_FALSE(CommonData::IsPause);

  FailAgain();
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Time(), "9");  // a fresh countdown (its first step comes at once)
  EXPECT_FALSE(Visible("Btn_Close", Prompt()));
}

TEST_F(Revive, AnAdRequestFreezesTheCountdownUntilItIsReported) {
  auto phone = UseAndroid();
  FailFirstBoard();
  CountGameOvers();
  phone->ready["RewardVideo"] = false;
  Seconds(1);
  ASSERT_TRUE(Tap("Btn_Ad", Prompt()));  // no video ready: the countdown goes on
  EXPECT_FALSE(Prompt()->isStop);
  const std::string before = Time();
  Seconds(1);
  EXPECT_NE(Time(), before);

  phone->ready["RewardVideo"] = true;
  ASSERT_TRUE(Tap("Btn_Ad", Prompt()));
  EXPECT_TRUE(Prompt()->isStop);
  const std::string frozen = Time();
  Seconds(12);  // long past the end of the countdown
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Time(), frozen);
  EXPECT_EQ(overs, 0);
  phone->Rewarded();
  Frames(1);
  EXPECT_EQ(Prompt(), nullptr);
  Seconds(1.1);
  EXPECT_FALSE(CommonData::IsPause);
  EXPECT_EQ(overs, 0);
}

}  // namespace
