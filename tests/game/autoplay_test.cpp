#include <nlohmann/json.hpp>

#include "game/autoplay/auto_play.h"
#include "screens_fixture.h"

namespace {

using sinkhole::AutoPlay;
using testing_support::ScreensTest;

// A new player switches sound and vibration off in the settings, then
// plays five levels through the screens; the save file holds it all.
TEST_F(ScreensTest, FiveLevelsThroughTheRealScreensFromAFreshStart) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Setting", Menu()));
  auto* settings = Menu()->GetChildPanel<sinkhole::UiSettingPanel>();
  Seconds(0.3);
  ASSERT_TRUE(Tap("Btn_Sound", settings));
  ASSERT_TRUE(Tap("Btn_Shake", settings));
  ASSERT_TRUE(Tap("Btn_Close", settings));
  Seconds(0.5);

  std::vector<std::string> lines;
  AutoPlay* run = AutoPlay::Start(5, [&](const std::string& l) { lines.push_back(l); });
  const engine::Ref<AutoPlay> ref(run);
  for (int i = 0; i < 60 * 60 * 10 && !ref->done; ++i) Frames(1);
  ASSERT_TRUE(ref->done);
  ASSERT_FALSE(ref->stuck) << (lines.empty() ? "" : lines.back());
  EXPECT_EQ(ref->played, 5);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("level 1: ", 0), 0u) << lines[0];
  ASSERT_NE(Menu(), nullptr);  // it ends where it started
  EXPECT_EQ(Offer(), nullptr);

  Seconds(1.1);  // the next save tick
  const sinkhole::UserData saved = SavedRecord();
  EXPECT_EQ(saved.PlayCount, 5);
  EXPECT_EQ(saved.Level, 1 + ref->won);
  EXPECT_EQ(saved.Coin, 50 * ref->won);
  EXPECT_GE(ref->won, 4) << "the steering bot loses levels through the drags";
  EXPECT_FALSE(saved.IsSound);
  EXPECT_FALSE(saved.IsShake);
  EXPECT_EQ(saved.SkinList.size(), 6u);  // every free-skin offer was declined

  const auto report = nlohmann::json::parse(ref->ReportJson());
  EXPECT_EQ(report["played"], 5);
  EXPECT_EQ(report["won"], ref->won);
  EXPECT_EQ(report["coins"], saved.Coin);
  EXPECT_EQ(report["save"]["Level"], saved.Level);
}

}  // namespace
