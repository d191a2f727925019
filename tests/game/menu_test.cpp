/*
 * Walks through the screens outside a level: splash, menu, settings and the prompt before
 * quitting. Input goes in as taps on named widgets or as queued keys, and the results are read
 * from the panels, the shared CommonData record, the log, the sounds asked for and the saved
 * record. Panels slide or scale with tweens, so a test lets time pass before it checks a final
 * place, and some tests reverse a tween halfway on purpose. The settings and the coins live in
 * CommonData::UserData, which reaches the saved record either after a delay or at once on
 * quitting.
 */
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/screens/ui_splash_panel.h"
#include "game/widgets/screen_util.h"
#include "presentation/sound/s_sound_manager.h"
#include "screens_fixture.h"

namespace {

using engine::Vec3;
using sinkhole::CommonData;
using sinkhole::UiExitTipsPanel;
using sinkhole::UiMenuPanel;
using sinkhole::UiSettingPanel;
using testing_support::ScreensTest;

// Local positions of the five sliding groups, in the order left top, right top, right, left,
// bottom. Zero means slid in; index 4 is the bottom group.
std::vector<Vec3> Groups(UiMenuPanel* m) {
  std::vector<Vec3> out;
  for (auto* g :
       {m->TrLeftTop.get(), m->TrRightTop.get(), m->TrRight.get(), m->TrLeft.get(), m->TrBottom.get()}) {
    out.push_back(g->transform().localPosition());
  }
  return out;
}

TEST_F(ScreensTest, TheSplashHandsOverToTheMenuAfterThreeSeconds) {
  Boot();
  auto* pop = vorn::PanelRoot::PopPanel();
  ASSERT_NE(Shown<sinkhole::UiSplashPanel>(pop), nullptr);
  EXPECT_EQ(Menu(), nullptr);
  Seconds(2.8);
  // Checked at 2.8 s and again at 3.1 s, which brackets the three seconds without depending on a
  // single frame.
  EXPECT_NE(Shown<sinkhole::UiSplashPanel>(pop), nullptr);
  Seconds(0.3);
  EXPECT_EQ(pop->GetChildPanel<sinkhole::UiSplashPanel>(), nullptr);
  ASSERT_NE(Menu(), nullptr);
  Seconds(0.4);
  for (const Vec3& p : Groups(Menu())) EXPECT_EQ(p, Vec3(0)) << "slid in";
}

TEST_F(ScreensTest, TheMenuSlidesOutAndInAndShowsTheCoinsWhenShown) {
  BootToMenu();
  UiMenuPanel* m = Menu();
  EXPECT_EQ(m->Lab_Coin->text, "0");
  CommonData::UserData.Coin = 120;
  Frames(5);
  EXPECT_EQ(m->Lab_Coin->text, "0");  // only set when the menu is shown
  m->Hide();
  EXPECT_TRUE(m->object().activeSelf());  // only the groups go
  Seconds(0.35);
  EXPECT_EQ(Groups(m),
            (std::vector<Vec3>{{0, 200, 0}, {0, 200, 0}, {200, 0, 0}, {-200, 0, 0}, {0, -1000, 0}}));
  // Either outcome will do: the tap finds nothing to press, or it goes through and still opens no
  // level. Hud() is only asked after a tap that went through.
  EXPECT_FALSE(Tap("Btn_Start", m) && Hud());  // a button slid off the screen takes no press
  m->Show();
  Frames(6);
  // Six frames are 0.1 s, so the groups are still on their way in. The slide-out has to take over
  // from there and end at the full distance, not where the slide-in would have left them.
  m->Hide();  // left again halfway through the slide-in
  Seconds(0.35);
  EXPECT_EQ(Groups(m)[4], Vec3(0, -1000, 0));
  m->Show();
  Seconds(0.35);
  for (const Vec3& p : Groups(m)) EXPECT_EQ(p, Vec3(0));
  EXPECT_EQ(m->Lab_Coin->text, "120");
}

TEST_F(ScreensTest, SettingsSwitchSoundAndVibrationAndAreSaved) {
  BootToMenu();
  testing_support::LogLines log;
  ASSERT_TRUE(Tap("Btn_Setting", Menu()));
  auto* s = Menu()->GetChildPanel<UiSettingPanel>();
  ASSERT_NE(s, nullptr);
  Seconds(0.3);
  EXPECT_NEAR(s->TrMiddle->transform().localScale().x, 1, 1e-4);
  EXPECT_TRUE(Visible("on", s));

  auto* once = sinkhole::SSoundManager::Instance()->OnceAudioSource();
  // What was asked of the mixer at a volume one hears.
  const auto heard = [this](size_t from) {
    // Counts button clicks asked for since the given position in the list, and only those with a
    // volume above 0, because a muted click may still be listed.
    int n = 0;
    for (const auto& r : sound->Since(from)) n += r.clip == "AudioClip/btn" && r.volume > 0;
    return n;
  };
  // The length of the list before the tap marks where the new sounds begin, so earlier clicks do
  // not count.
  size_t asked = sound->played.size();
  ASSERT_TRUE(Tap("Btn_Sound", s));
  EXPECT_FALSE(CommonData::UserData.IsSound);
  EXPECT_EQ(once->volume(), 0);
  EXPECT_EQ(heard(asked), 0);  // its own click is not heard
  // Child 0 is the picture for on and child 1 the one for off; exactly one of them shows.
  EXPECT_FALSE(s->TrSound->child(0)->activeSelf());
  EXPECT_TRUE(s->TrSound->child(1)->activeSelf());
  asked = sound->played.size();
  ASSERT_TRUE(Tap("Btn_Sound", s));
  EXPECT_TRUE(CommonData::UserData.IsSound);
  EXPECT_EQ(once->volume(), 1);
  EXPECT_EQ(heard(asked), 1);  // the click is heard

  log.Clear();
  ASSERT_TRUE(Tap("Btn_Shake", s));  // off: no vibration
  EXPECT_FALSE(CommonData::UserData.IsShake);
  EXPECT_FALSE(sinkhole::SDKManager::IsVibrate);
  // The setting takes effect before the button's own feedback: switching off gives no vibration,
  // while switching on gives one.
  EXPECT_EQ(log.Count("Vibrate:"), 0);
  ASSERT_TRUE(Tap("Btn_Shake", s));  // on: one short vibration
  EXPECT_EQ(log.Count("Vibrate:20"), 1);
  // Both settings are left off, so the reopened panel and the saved record have something other
  // than the starting state to show.
  ASSERT_TRUE(Tap("Btn_Shake", s));
  ASSERT_TRUE(Tap("Btn_Sound", s));

  ASSERT_TRUE(Tap("Btn_Close", s));
  Seconds(0.3);
  EXPECT_FALSE(s->object().activeSelf());
  ASSERT_TRUE(Tap("Btn_Setting", Menu()));  // the same panel again, showing the saved state
  // Closing only deactivates the panel. Opening it again reuses the same object, which therefore
  // has to refresh its pictures from the record.
  EXPECT_EQ(Menu()->GetChildPanel<UiSettingPanel>(), s);
  EXPECT_FALSE(s->TrShake->child(0)->activeSelf());
  // Changed settings are written about a second later, so the record is read only after 1.1 s.
  Seconds(1.1);
  const sinkhole::UserData saved = SavedRecord();
  EXPECT_FALSE(saved.IsSound);
  EXPECT_FALSE(saved.IsShake);
}

TEST_F(ScreensTest, ReopeningTheSettingsWhileTheyCloseKeepsThemOpen) {
  BootToMenu();
  ASSERT_TRUE(Tap("Btn_Setting", Menu()));
  auto* s = Menu()->GetChildPanel<UiSettingPanel>();
  Seconds(0.3);
  ASSERT_TRUE(Tap("Btn_Close", s));
  // The end of the closing tween deactivates the panel. Showing it again must cancel that, or the
  // panel would vanish shortly after it was reopened.
  s->Show();  // before the closing tween ends
  Seconds(0.5);
  EXPECT_TRUE(s->object().activeSelf());
  EXPECT_NEAR(s->TrMiddle->transform().localScale().x, 1, 1e-4);
}

TEST_F(ScreensTest, TheBackKeyAsksBeforeQuittingAndQuittingSaves) {
  BootToMenu();
  CommonData::UserData.Coin = 77;
  auto* tips = vorn::PanelRoot::TipsPanel();
  world->input().Queue(engine::KeyEvent{engine::Key::Escape, true});
  world->input().Queue(engine::KeyEvent{engine::Key::Back, true});  // the desktop sends both: one prompt
  Frames(1);
  auto* prompt = Shown<UiExitTipsPanel>(tips);
  ASSERT_NE(prompt, nullptr);
  world->input().Queue(engine::KeyEvent{engine::Key::Escape, false});
  world->input().Queue(engine::KeyEvent{engine::Key::Back, false});
  Frames(1);
  // Letting the keys go must not count as a second press that closes the prompt.
  EXPECT_NE(Shown<UiExitTipsPanel>(tips), nullptr);
  // The widget is looked up by its exact name, so this spelling has to match the one in the panel.
  ASSERT_TRUE(Tap("CancleBtn", prompt));
  EXPECT_EQ(Shown<UiExitTipsPanel>(tips), nullptr);
  EXPECT_FALSE(UiExitTipsPanel::QuitRequested());

  UiExitTipsPanel::Open();  // the window's close button
  Frames(1);
  ASSERT_TRUE(Tap("SureBtn", prompt));
  EXPECT_TRUE(UiExitTipsPanel::QuitRequested());
  EXPECT_EQ(SavedRecord().Coin, 77);  // written at once, not a second later
}

TEST_F(ScreensTest, NothingOfTheMenuCanBePressedDuringALevel) {
  BootToMenu();
  // The centres are taken while the menu is still in place. Once the level starts the buttons have
  // slid away, and the taps below go to the bare points where they used to be.
  const auto skin = engine::ScriptedPointer::WidgetCenter(*engine::ScriptedPointer::FindWidget("Btn_Skin"));
  const auto setting =
      engine::ScriptedPointer::WidgetCenter(*engine::ScriptedPointer::FindWidget("Btn_Setting"));
  ASSERT_TRUE(skin && setting);
  StartFromMenu();
  sinkhole::GKPlayer* playing = hole();
  Pointer().Tap(*skin);
  Pointer().Tap(*setting);
  Pointer().Tap({360, 100});  // where the start button was
  // The taps above are only queued; this plays them out.
  RunPointer();
  Seconds(0.5);
  EXPECT_EQ(vorn::PanelRoot::WinPanel()->GetChildPanel<sinkhole::UiSkinPanel>(), nullptr);
  EXPECT_EQ(Menu()->GetChildPanel<UiSettingPanel>(), nullptr);
  EXPECT_EQ(hole(), playing);
  EXPECT_NE(Hud(), nullptr);

  // Menu code asked to start while it is slid out does nothing either.
  auto* startBtn = sinkhole::FindChild(Menu()->object(), "Btn_Start");
  // Calls the handler directly, past the pointer, so the menu itself has to refuse. A level
  // started again would have replaced the hole.
  Menu()->BtnClick(startBtn);
  EXPECT_EQ(hole(), playing);
}

}  // namespace
