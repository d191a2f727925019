// What the player has to know comes in a box of the game's own, over
// everything, in the player's language, until OK is tapped; the game waits
// behind it and goes on from there.
#include <fstream>
#include <string>

#include "engine/ui/text.h"
#include "game/widgets/screen_util.h"
#include "screens_fixture.h"

namespace {

using sinkhole::UiNoticePanel;
using testing_support::ScreensTest;

class Notices : public ScreensTest {
 public:
  void SetUp() override {
    ScreensTest::SetUp();
    engine::SetNoticeHandler(UiNoticePanel::Tell);
  }
  void TearDown() override {
    engine::SetNoticeHandler(nullptr);
    ScreensTest::TearDown();
  }
  static UiNoticePanel* Box() { return Shown<UiNoticePanel>(vorn::PanelRoot::TipsPanel()); }
  static std::string Said(const char* label) {
    UiNoticePanel* box = Box();
    const engine::Text* text = box ? sinkhole::ChildText(box->object(), label) : nullptr;
    return text ? text->text : "(no box)";
  }
  static engine::Notice Made(const std::string& english, const std::string& detail) {
    return {{"中文 " + english, english, "日本語 " + english}, detail};
  }
};

TEST_F(Notices, WhatIsToldAtStartUpWaitsForTheScreensAndEachWaitsItsTurn) {
  std::ofstream(SavePath()) << "{broken";  // kept aside at start-up, and the player told
  Boot();
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Said("Lab_Words"),
            "Your save could not be used, so a new game is started. The save is kept as it was.");
  EXPECT_NE(Said("Lab_Detail").find(SavePath() + ".bad.1"), std::string::npos) << Said("Lab_Detail");
  engine::TellPlayer(Made("Second.", "two"));
  Seconds(5);
  EXPECT_EQ(Menu(), nullptr) << "the splash waits behind the box";
  EXPECT_NE(Said("Lab_Detail").find(".bad.1"), std::string::npos) << "the first stays until it is answered";

  ASSERT_TRUE(Tap("Btn_Ok", Box()));
  EXPECT_EQ(Said("Lab_Words"), "Second.");
  EXPECT_EQ(Said("Lab_Detail"), "two");
  ASSERT_TRUE(Tap("Btn_Ok", Box()));
  EXPECT_EQ(Box(), nullptr);
  Seconds(3.6);
  EXPECT_NE(Menu(), nullptr) << "and then goes on";
}

TEST_F(Notices, TheBoxSpeaksThePlayersLanguageAndKeepsLongParticularsInIt) {
  engine::Language::Override("zh");
  Boot();
  // A character of three bytes across the end of what fits.
  const std::string across(UiNoticePanel::kShownDetail - 1, 'x');
  engine::TellPlayer(Made("Words.", across + "\xE4\xB8\xAD" + std::string(400, 'y')));
  Frames(1);
  EXPECT_EQ(Said("Lab_Words"), "中文 Words.");
  const engine::Text* title = sinkhole::ChildText(Box()->object(), "Text");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "请注意");
  EXPECT_EQ(Said("Lab_Detail"), across + "\xE2\x80\xA6");  // cut short before the character, and says so
}

// Over the quit prompt too: the game stays held until the last of them goes.
TEST_F(Notices, ABoxOverTheQuitPromptHoldsTheGameUntilBothAreGone) {
  BootToMenu();
  sinkhole::UiExitTipsPanel::Open();
  engine::TellPlayer(Made("Over the prompt.", ""));
  ASSERT_NE(Box(), nullptr);
  ASSERT_TRUE(Tap("Btn_Ok", Box()));  // the box is the topmost: its button takes the tap
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(world->time().timeScale, 0) << "the prompt still holds the game";
  ASSERT_TRUE(Tap("CancleBtn", Shown<sinkhole::UiExitTipsPanel>(vorn::PanelRoot::TipsPanel())));
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(sinkhole::CommonData::IsSuspended);
}

}  // namespace
