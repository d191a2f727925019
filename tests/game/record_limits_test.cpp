// The record at the ends of its ranges, played through the real screens: a
// won or skipped last level is played again under its number, and coins stop
// at their cap, so that nothing a save holds can overflow a screen or the
// track.
#include <fstream>

#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "screens_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::UserData;
using testing_support::ScreensTest;

TEST_F(ScreensTest, TheLastLevelAndTheCoinCapHoldThroughAWinAndASkip) {
  std::ofstream(SavePath()) << R"({"Level":999,"Coin":99990,"PlayCount":1000000000})";
  BootToMenu();
  StartFromMenu();
  EXPECT_EQ(Hud()->CurLab->text, "999");
  EXPECT_EQ(Hud()->NextLab->text, "999");
  EXPECT_EQ(map().TrLevel->childCount(), 3);  // the level written in digit blocks

  ASSERT_TRUE(Tap("Btn_Skip", Hud()));
  EXPECT_EQ(CommonData::UserData.Level, UserData::kMaxLevel);
  EXPECT_EQ(Hud()->CurLab->text, "999");

  hole()->SumScore = 40;
  CommonData::IsWin = true;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  Seconds(4.1);
  ASSERT_NE(Result(), nullptr);
  EXPECT_EQ(Result()->Lab_Level->text, "Level 999");
  ASSERT_TRUE(Tap("Btn_Close", Result()));
  Seconds(2.5);
  const UserData& d = CommonData::UserData;
  EXPECT_EQ(d.Level, UserData::kMaxLevel);
  EXPECT_EQ(d.Coin, UserData::kMaxCoin);
  EXPECT_EQ(d.PlayCount, UserData::kMaxPlayCount);
  EXPECT_EQ(map().TrLevel->childCount(), 3);
  EXPECT_GT(sinkhole::GKMapTool::MaxScore, 0);  // a track with blocks, not an empty one
  EXPECT_EQ(SavedRecord().Level, UserData::kMaxLevel);
  EXPECT_EQ(SavedRecord().Coin, UserData::kMaxCoin);
}

}  // namespace
