// A level whose track cannot be loaded is not played, wherever it is
// started from: the player is told, goes back to the menu and keeps the
// progress they had.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "screens_fixture.h"
#include "support/temp_assets.h"

namespace {

namespace fs = std::filesystem;
using sinkhole::CommonData;
using testing_support::ScreensTest;

class UnplayableLevel : public ScreensTest {
 public:
  // The game's content without the first segment of level 2.
  void SetUp() override {
    ScreensTest::SetUp();
    fs::copy(SINKHOLE_ASSET_DIR, assets.dir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(assets.dir() / "Prefabs/Props/Simple/simple2.json");
    engine::ResourceStore::Reload();
    engine::SetNoticeHandler([this](const engine::Notice& n) { told.push_back(n.Line()); });
  }
  void TearDown() override {
    engine::SetNoticeHandler(nullptr);
    ScreensTest::TearDown();
  }

  testing_support::TempAssets assets;
  std::vector<std::string> told;
};

TEST_F(UnplayableLevel, ASkipToItGoesBackToTheMenuOnTheLevelThePlayerWasOn) {
  BootToMenu();
  StartFromMenu();
  Grip();
  Lift();
  ASSERT_TRUE(Tap("Btn_Skip", Hud()));  // off the phone the video counts as watched at once
  Seconds(0.5);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("This level cannot be played"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("Level 2: Prefabs/Props/Simple/simple2"), std::string::npos) << told[0];
  EXPECT_EQ(Hud(), nullptr);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(hole(), nullptr);
  EXPECT_FALSE(CommonData::GameStart);
  EXPECT_EQ(CommonData::UserData.Level, 1);
  EXPECT_EQ(Menu()->Lab_Level->text, "Level 1");
  EXPECT_EQ(map().TrLevel->child(0)->name(), "1");  // level 1's track stands behind the menu again
  Seconds(1.1);
  EXPECT_EQ(SavedRecord().Level, 1);
  // And the menu plays level 1 as before.
  StartFromMenu();
  EXPECT_NE(hole(), nullptr);
}

}  // namespace
