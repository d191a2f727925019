#include <string>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "game/holes/follow_camera.h"
#include "game/level/paizi.h"
#include "presentation/sound/s_sound_manager.h"
#include "screens_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::UiGKPlayPanel;
using testing_support::ScreensTest;

// Counts objects of that name in the whole subtree, the root included.
int Count(engine::SceneObject& root, const std::string& name) {
  int n = root.name() == name ? 1 : 0;
  for (engine::SceneObject* c : root.children()) n += Count(*c, name);
  return n;
}

TEST_F(ScreensTest, DragsOnTheDragAreaSteerWithSumsReversalAndRelease) {
  BootToMenu();
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  ASSERT_TRUE(Visible("OperateTips", hud));
  EXPECT_FALSE(CommonData::GameStart);

  Grip();  // straight up: the run starts, nothing steers yet
  EXPECT_TRUE(CommonData::GameStart);
  EXPECT_FALSE(Visible("OperateTips", hud));
  EXPECT_FLOAT_EQ(hud->Dir, 0);

  // Dir is Sum divided by 100, so 30 units of drag give 0.3 and the next 30 add up to 0.6.
  DragBy(30);
  EXPECT_NEAR(hud->Dir, 0.3f, 1e-4);
  DragBy(30);
  EXPECT_NEAR(hud->Dir, 0.6f, 1e-4);
  EXPECT_NEAR(hole()->Dir, 0.6f, 1e-4);
  DragBy(-10);  // back the other way: from zero
  // Subtracting from the old sum would give 50 and keep steering right; a change of direction
  // drops the 60 first, so the hole turns at once.
  EXPECT_NEAR(hud->Sum, -10, 1e-3);
  EXPECT_NEAR(hud->Dir, -0.1f, 1e-4);
  DragBy(-300);
  EXPECT_FLOAT_EQ(hud->Sum, -100);  // never past full steering
  EXPECT_FLOAT_EQ(hole()->Dir, -1);

  Lift();  // the finger leaves: the hole goes straight, the sum stays
  EXPECT_FLOAT_EQ(hole()->Dir, 0);
  EXPECT_FLOAT_EQ(hud->Sum, -100);
  Grip();
  EXPECT_FLOAT_EQ(hole()->Dir, -1);  // a new drag resumes from the kept sum
  // Same direction at the limit: −102 is cut back to −100.
  DragBy(-2);
  EXPECT_FLOAT_EQ(hole()->Dir, -1);
}

TEST_F(ScreensTest, DragHandlerEdgeCases) {
  BootToMenu();
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  hud->DragHandler({0, 5});  // no sideways movement: nothing changes but the start
  EXPECT_TRUE(CommonData::GameStart);
  EXPECT_FLOAT_EQ(hud->Dir, 0);
  // 150 is cut to 100 and the following 20 cannot raise it, so the −1 below starts from zero and
  // not from a hidden surplus.
  for (float x : {150.0f, 20.0f}) hud->DragHandler({x, 0});
  EXPECT_FLOAT_EQ(hud->Sum, 100);
  hud->DragHandler({-1, 0});
  EXPECT_FLOAT_EQ(hud->Sum, -1);
}

TEST_F(ScreensTest, RestartAndSkipButtons) {
  BootToMenu();
  testing_support::LogLines log;
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  Grip();
  Lift();
  Frames(30);
  // Kept so that the hole after the restart can be told apart from it.
  sinkhole::GKPlayer* first = hole();
  ASSERT_GT(first->transform().position().z, 0);

  // The scene camera rides on the hole; it must move to the new hole alive,
  // or the world goes black for the rest of the session.
  const auto expectCameraOnTheHole = [this] {
    sinkhole::FollowCamera* rig = world->FindFirst<sinkhole::FollowCamera>();
    ASSERT_TRUE(rig) << "the camera rig went with the old hole";
    engine::Camera* camera = rig->SceneCamera();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->isActiveAndEnabled());
    EXPECT_TRUE(camera->object().IsChildOf(&hole()->object()));
  };
  ASSERT_TRUE(Tap("Btn_ReStart", hud));
  expectCameraOnTheHole();
  EXPECT_NE(hole(), first);
  EXPECT_FLOAT_EQ(hole()->transform().position().z, 0);
  EXPECT_FALSE(CommonData::GameStart);
  // Restarting goes back to waiting for the first drag and keeps the level number.
  EXPECT_TRUE(CommonData::IsReset);
  EXPECT_TRUE(Visible("OperateTips", hud));
  EXPECT_EQ(CommonData::UserData.Level, 1);
  EXPECT_EQ(log.Count("UM Event key:Skip"), 1);  // the restart button counts as "Skip"
  EXPECT_EQ(log.Count("UM Event key:Restart"), 0);

  // Off the phone the rewarded video counts as watched at once.
  ASSERT_TRUE(Tap("Btn_Skip", hud));
  expectCameraOnTheHole();
  EXPECT_EQ(CommonData::UserData.Level, 2);
  EXPECT_FALSE(CommonData::IsPause);
  EXPECT_EQ(hud->CurLab->text, "2");
  EXPECT_EQ(hud->NextLab->text, "3");
  EXPECT_EQ(map().TrLevel->child(0)->name(), "2");  // the track of level 2 stands
  EXPECT_EQ(log.Count("UM Event key:Restart"), 1);
  EXPECT_EQ(log.Count("ShowAd:RewardVideo"), 1);
}

TEST_F(ScreensTest, SkipOnThePhoneWaitsForTheAdAndDoesNothingWithoutOne) {
  // The phone is put in place before the boot, so the game runs on it from the start.
  auto phone = UseAndroid();
  BootToMenu();
  testing_support::LogLines log;
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();

  phone->ready["RewardVideo"] = false;
  ASSERT_TRUE(Tap("Btn_Skip", hud));
  EXPECT_FALSE(CommonData::IsPause);
  EXPECT_EQ(CommonData::UserData.Level, 1);
  // The list may be empty, and back() must not be called then.
  EXPECT_TRUE(phone->Shown().empty() || phone->Shown().back() != "RewardVideo");
  EXPECT_EQ(log.Count("UM Event key:Restart"), 1);  // sent even without an ad

  phone->ready["RewardVideo"] = true;
  ASSERT_TRUE(Tap("Btn_Skip", hud));
  EXPECT_TRUE(CommonData::IsPause);  // the game waits for the video
  EXPECT_EQ(phone->Shown().back(), "RewardVideo");
  EXPECT_EQ(CommonData::UserData.Level, 1);
  // Only the reward report moves the level on; showing the video merely pauses the game.
  phone->Rewarded();
  EXPECT_EQ(CommonData::UserData.Level, 2);
  EXPECT_FALSE(CommonData::IsPause);
  EXPECT_EQ(hud->CurLab->text, "2");
}

TEST_F(ScreensTest, ScoresFloatUpAndVibrateGrowthShowsTheBanner) {
  BootToMenu();
  testing_support::LogLines log;
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  hole()->AddScore(1);
  hole()->AddScore(3);
  Frames(1);
  EXPECT_EQ(Count(hud->object(), "FlapText"), 2);
  bool sawThree = false;
  for (engine::SceneObject* c : hud->object().children()) {
    if (c->name() != "FlapText") continue;
    auto* t = c->GetComponentInChildren<engine::Text>();
    if (t && t->text == "+3") sawThree = true;
  }
  EXPECT_TRUE(sawThree);
  EXPECT_EQ(log.Count("Vibrate:20"), 2);
  Seconds(0.7);
  EXPECT_EQ(Count(hud->object(), "FlapText"), 0);  // gone once they have risen

  // The pops may still be sounding: the effects start from silence.
  engine::AudioSource* effects = sinkhole::SSoundManager::Instance()->OnceAudioSource();
  effects->Stop();
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_ChangeBig);
  EXPECT_TRUE(Visible("TrTips", hud));
  EXPECT_GT(effects->ChannelVolumeForTesting(0), 0) << "the growth is heard";
  Seconds(0.3);
  EXPECT_NEAR(hud->TrTips->transform().localScale().x, 1, 1e-3) << "the banner has sprung open";
  Seconds(0.4);
  EXPECT_FALSE(Visible("TrTips", hud));
  EXPECT_NEAR(hud->TrTips->transform().localPosition().y, 150, 1e-3);
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_ChangeBig);
  Frames(1);
  EXPECT_LT(hud->TrTips->transform().localPosition().y, 150);  // each banner rises again
}

TEST_F(ScreensTest, ProgressBarAndTheNextLevelMarker) {
  BootToMenu();
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  // A copy taken before the hole moves, to compare with the marker's colour at halfway.
  const engine::Color next = hud->NextImg->color;
  hole()->transform().SetPosition({0, 0, map().TrEndPoint->transform().position().z / 2});
  Frames(2);
  EXPECT_NEAR(hud->Img_Progress->fillAmount(), sinkhole::GKMapTool::Progress, 1e-4);
  EXPECT_GT(hud->Img_Progress->fillAmount(), 0.4f);
  EXPECT_EQ(hud->NextImg->color, next);
  // One unit short of the end the marker takes the current level's colour, so it changes before
  // the end point is reached.
  hole()->transform().SetPosition({0, 0, map().TrEndPoint->transform().position().z - 1});
  Frames(2);
  EXPECT_EQ(hud->NextImg->color, hud->CurImg->color);
}

// The board's own count passes under the bar on its way down the screen, so
// the bar carries it while the board counts.
TEST_F(ScreensTest, TheBarCarriesTheCountOfTheBoardAheadWhileItCounts) {
  BootToMenu();
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  engine::SceneObject* count = hud->TrBoardCount.get();
  ASSERT_TRUE(count);
  const auto shown = [count] {
    std::vector<std::string> texts;
    for (engine::Text* t : count->GetComponentsInChildren<engine::Text>(true)) texts.push_back(t->displayText());
    return texts;
  };
  Frames(2);
  EXPECT_FALSE(count->activeSelf()) << "before the run starts";

  Grip();
  Lift();
  auto* board = map().TrPaizis->child(0)->GetComponent<sinkhole::Paizi>();
  const float boardZ = board->transform().position().z;
  hole()->transform().SetPosition({0, 0, boardZ - 150});
  Frames(2);
  EXPECT_FALSE(count->activeSelf()) << "the board is not counting yet";

  hole()->transform().SetPosition({0, 0, boardZ - 60});
  Frames(2);
  ASSERT_TRUE(count->activeSelf());
  const std::string needed = "/" + std::to_string(board->MaxScore);
  for (const std::string& t : shown()) EXPECT_EQ(t, "0" + needed);  // the outline and the face alike
  for (int i = 0; i < 3; ++i) hole()->AddScore(1);
  Frames(1);
  for (const std::string& t : shown()) EXPECT_EQ(t, "3" + needed);

  // Passed, the board goes; there is no board behind it on level 1.
  board->object().SetActive(false);
  Frames(1);
  EXPECT_FALSE(count->activeSelf());
}

// While a passed board is judged the hole's score is still that board's: the
// bar keeps its count until the run goes on, then counts for the next board
// from zero, and never the one's score against the other's need.
TEST_F(ScreensTest, TheBarKeepsTheJudgedBoardsCountUntilTheRunGoesOn) {
  BootToMenu();
  CommonData::UserData.Level = 6;  // two boards, 80 apart
  mgr().ChangeGkLevel(6);
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  engine::SceneObject* count = hud->TrBoardCount.get();
  ASSERT_TRUE(count);
  // What the bar reads: its outline and its face alike.
  const auto shown = [count]() -> std::string {
    if (!count->activeSelf()) return "(none)";
    std::string text;
    for (engine::Text* t : count->GetComponentsInChildren<engine::Text>(true)) {
      if (!text.empty() && t->displayText() != text) return "a mix of " + text + " and " + t->displayText();
      text = t->displayText();
    }
    return text;
  };
  Grip();
  Lift();
  auto* first = map().TrPaizis->child(0)->GetComponent<sinkhole::Paizi>();
  auto* second = map().TrPaizis->child(1)->GetComponent<sinkhole::Paizi>();
  ASSERT_NE(first->MaxScore, second->MaxScore) << "the fault would not show";
  hole()->transform().SetPosition({0, 0, first->transform().position().z - 12});
  hole()->Score = first->MaxScore + 8;  // passes, without growing
  for (int i = 0; i < 60 && !first->IsResult; ++i) Frames(1);
  ASSERT_TRUE(first->IsResult);
  const std::string judged = std::to_string(hole()->Score) + "/" + std::to_string(first->MaxScore);
  const std::string next = "0/" + std::to_string(second->MaxScore);
  Frames(1);
  EXPECT_EQ(shown(), judged);

  for (int frame = 0; frame < 90 && first->object().activeSelf(); ++frame) {
    Frames(1);
    const std::string now = shown();
    EXPECT_TRUE(now == judged || now == next) << "frame " << frame << ": " << now;
  }
  ASSERT_FALSE(first->object().activeSelf()) << "the run did not go on";
  Frames(1);
  EXPECT_EQ(shown(), next);
}

TEST_F(ScreensTest, AWonLevelOpensTheResultTwoSecondsLaterALostOneAtOnce) {
  BootToMenu();
  StartFromMenu();
  // The outcome must be set before Game_Over is sent, since the handlers decide by it.
  CommonData::IsWin = true;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);  // a second report changes nothing
  EXPECT_EQ(Hud(), nullptr);
  // The delay is two seconds: no result after 1.9, and one after 2.1.
  Seconds(1.9);
  EXPECT_EQ(Result(), nullptr);
  Seconds(0.2);
  ASSERT_NE(Result(), nullptr);
  EXPECT_EQ(vorn::PanelRoot::WinPanel()->GetChildPanel<UiGKPlayPanel>(), nullptr);  // closed at once
  EXPECT_EQ(CommonData::UserData.PlayCount, 1);
  // Both counters moved by one despite the two reports.
  EXPECT_EQ(CommonData::UserData.Level, 2);

  // Lost: retry, and lose again.
  ASSERT_TRUE(Tap("Btn_Close", Result()) || (Seconds(2), Tap("Btn_Close", Result())));
  Seconds(3);
  StartFromMenu();
  CommonData::IsWin = false;
  vorn::EventControl::Dispatch(nullptr, sinkhole::EventMesg::Game_Over);
  // A lost level has no delay, so two frames are enough.
  Frames(2);
  ASSERT_NE(Result(), nullptr);
  EXPECT_EQ(CommonData::UserData.PlayCount, 2);
}

}  // namespace

namespace {

TEST_F(ScreensTest, ArrowKeysSteerLikeADragAndLettingGoLiftsTheFinger) {
  BootToMenu();
  StartFromMenu();
  UiGKPlayPanel* hud = Hud();
  // The key is queued once and stays held, so each of the five frames adds another kKeyDrag to the
  // sum.
  world->input().Queue(engine::KeyEvent{engine::Key::Right, true});
  Frames(5);
  EXPECT_TRUE(CommonData::GameStart);
  EXPECT_NEAR(hud->Dir, 5 * UiGKPlayPanel::kKeyDrag / 100, 1e-4);
  EXPECT_NEAR(hole()->Dir, hud->Dir, 1e-6);
  // Releasing Right and pressing Left reach the same frame; the two frames after it count from
  // zero, not from the five steps to the right.
  world->input().Queue(engine::KeyEvent{engine::Key::Right, false});
  world->input().Queue(engine::KeyEvent{engine::Key::Left, true});
  Frames(2);
  EXPECT_NEAR(hud->Dir, -2 * UiGKPlayPanel::kKeyDrag / 100, 1e-4);  // reversed from zero
  world->input().Queue(engine::KeyEvent{engine::Key::Left, false});
  Frames(1);
  EXPECT_FLOAT_EQ(hole()->Dir, 0);
}

TEST_F(ScreensTest, ADoubleTapOnStartStartsOneLevel) {
  BootToMenu();
  testing_support::LogLines log;
  // Both taps are queued before the pointer runs, so the second one is already on its way when the
  // first starts the level.
  ASSERT_TRUE(Pointer().Tap("Btn_Start", &Menu()->object()));
  ASSERT_TRUE(Pointer().Tap("Btn_Start", &Menu()->object()));
  RunPointer();
  Seconds(0.5);
  ASSERT_NE(Hud(), nullptr);
  EXPECT_EQ(log.Count("holeStr:"), 1);  // one level hole loaded
  EXPECT_EQ(log.Count("UM Event key:PlayCount"), 1);
  EXPECT_TRUE(Visible("OperateTips", Hud()));  // the second tap did not even start the run
}

}  // namespace
