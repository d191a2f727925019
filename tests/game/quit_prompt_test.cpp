// The quit prompt (Esc, or the window's close button) holds the game still
// behind it: while the player decides, nothing of a level moves on, and
// cancelling goes on from exactly where play stood.
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "screens_fixture.h"

namespace {

using engine::Key;
using engine::Vec3;
using sinkhole::CommonData;
using sinkhole::Paizi;
using sinkhole::UiExitTipsPanel;
using testing_support::ScreensTest;

class QuitPrompt : public ScreensTest {
 public:
  void Hold(Key key, bool down) { world->input().Queue(engine::KeyEvent{key, down}); }
  // A press and release of Esc: opens the prompt, or closes an open one.
  void Esc() {
    Hold(Key::Escape, true);
    Frames(1);
    Hold(Key::Escape, false);
    Frames(1);
  }
  static UiExitTipsPanel* Asking() { return Shown<UiExitTipsPanel>(vorn::PanelRoot::TipsPanel()); }
  void Cancel() {
    ASSERT_NE(Asking(), nullptr);
    ASSERT_TRUE(Tap("CancleBtn", Asking()));
    ASSERT_EQ(Asking(), nullptr);
  }

  // Everything of the level that could move on: the hole, what it has
  // swallowed, and where each block is (falling ones included).
  struct Level {
    Vec3 hole;
    float radius;
    int score, sumScore;
    float progress;
    std::vector<Vec3> blocks;
    bool operator==(const Level&) const = default;
  };
  Level Now() {
    Level l{hole()->transform().position(),
            hole()->HoleRadius,
            hole()->Score,
            hole()->SumScore,
            sinkhole::GKMapTool::Progress,
            {}};
    for (auto* b : world->FindAll<sinkhole::GKBuilding>(true)) l.blocks.push_back(b->transform().position());
    return l;
  }

  // In level 23 (three segments) from the menu, the run started with a drag.
  void Run() {
    std::ofstream(SavePath()) << R"({"Level":23})";
    BootToMenu();
    StartFromMenu();
    Grip();
    Lift();
  }
  // The hole just short of the first signboard, with `score` blocks for it.
  Paizi* ReachFirstBoard(int score, int needed) {
    Paizi* board = map().TrPaizis->child(0)->GetComponent<Paizi>();
    board->MaxScore = needed;
    hole()->Score = score;
    hole()->transform().SetPosition({0, 0, board->transform().position().z - 8.5f});
    Frames(5);
    return board;
  }
  std::string Countdown() { return Prompt() ? Prompt()->Lab_Time->text : "(closed)"; }
};

TEST_F(QuitPrompt, OverTheSplashAndTheMenuTheGameWaitsToo) {
  Boot();
  Seconds(1);
  Esc();
  Seconds(5);
  EXPECT_EQ(Menu(), nullptr) << "the splash waits for the answer";
  Esc();
  Seconds(1.8);
  EXPECT_EQ(Menu(), nullptr);
  Seconds(0.4);
  ASSERT_NE(Menu(), nullptr);
  Seconds(0.5);
  Esc();
  Cancel();
  StartFromMenu();  // the menu answers as before
  Grip();
  Lift();
  const float z = hole()->transform().position().z;
  Seconds(1);
  EXPECT_GT(hole()->transform().position().z, z + 10);
}

TEST_F(QuitPrompt, TheRunStandsStillBehindThePromptAndGoesOnWhereItWas) {
  BootToMenu();
  StartFromMenu();
  // Before the first drag: the arrow keys held under the prompt start nothing.
  Esc();
  Hold(Key::Right, true);
  Seconds(1);
  EXPECT_FALSE(CommonData::GameStart);
  EXPECT_TRUE(Visible("OperateTips", Hud()));
  Hold(Key::Right, false);
  Cancel();

  Grip();
  DragBy(4);
  const auto falling = [](const Level& l) {
    int n = 0;
    for (const Vec3& b : l.blocks) n += b.y < -0.3f && b.y > -3;
    return n;
  };
  // Into the first digit, until blocks are falling into the pit.
  for (int i = 0; i < 180 && falling(Now()) < 2; ++i) Frames(1);
  Esc();
  const Level asked = Now();
  ASSERT_GT(falling(asked), 0) << "a block in mid-fall when the prompt opens";
  const float steering = Hud()->Dir;
  DragBy(60);  // the finger still on the screen, and a key, move nothing
  Hold(Key::Left, true);
  Seconds(3);
  EXPECT_TRUE(Now() == asked) << "the hole, the score, the progress and every block stood still";
  EXPECT_FLOAT_EQ(Hud()->Dir, steering);
  Hold(Key::Left, false);
  Lift();

  Cancel();
  const Level resumed = Now();
  // A block goes on falling as it fell, with no push saved up while it waited.
  ASSERT_EQ(resumed.blocks.size(), asked.blocks.size());
  for (size_t i = 0; i < asked.blocks.size(); ++i) {
    if (asked.blocks[i].y < -0.3f && asked.blocks[i].y > -3) {
      EXPECT_LT(asked.blocks[i].y - resumed.blocks[i].y, 2.0f) << "block " << i;
    }
  }
  Seconds(1);
  EXPECT_NEAR(hole()->transform().position().z - resumed.hole.z, 60 * CommonData::GKSpeed, 0.01f)
      << "a second of running, from where it stood";
  EXPECT_GT(hole()->SumScore, asked.sumScore);
}

TEST_F(QuitPrompt, TheReviveCountdownWaitsEachTimeThePromptIsUp) {
  Run();
  ReachFirstBoard(0, 100000);
  ASSERT_NE(Prompt(), nullptr);
  int overs = 0;
  vorn::EventControl::AddListener(this, sinkhole::EventMesg::Game_Over,
                                  vorn::Handler<>(this, "over", [&overs] { ++overs; }));
  Seconds(2.1);
  ASSERT_EQ(Countdown(), "7");
  // Asked twice in a row: each time the countdown waits for the answer.
  for (int i = 0; i < 2; ++i) {
    Esc();
    Seconds(5);
    EXPECT_EQ(Countdown(), "7");
    ASSERT_NE(Prompt(), nullptr);
    Esc();
  }
  EXPECT_TRUE(CommonData::IsPause);
  // The 9 s of the countdown are counted without the time the prompt was up.
  Seconds(6.7);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Countdown(), "1");
  EXPECT_EQ(overs, 0);
  Seconds(0.2);
  EXPECT_EQ(Prompt(), nullptr);
  EXPECT_EQ(overs, 1);
  vorn::EventControl::RemvoeListener(this);
}

TEST_F(QuitPrompt, ASignboardAndTheWonLevelWaitAndQuittingOverTheResultSaves) {
  Run();
  Paizi* board = ReachFirstBoard(100000, 1);  // a perfect segment: the board drops, the hole grows
  ASSERT_TRUE(board->IsResult);
  UiExitTipsPanel::Open();  // the window's close button
  Frames(1);
  const float boardAt = board->TrHeiban->transform().position().y;
  Seconds(3);
  EXPECT_FLOAT_EQ(board->TrHeiban->transform().position().y, boardAt);
  EXPECT_TRUE(board->object().activeSelf());
  EXPECT_TRUE(CommonData::IsPause);
  EXPECT_FLOAT_EQ(hole()->HoleRadius, 4);
  Cancel();
  Seconds(1.5);
  EXPECT_LT(board->TrHeiban->transform().position().y, -11);
  EXPECT_FALSE(board->object().activeSelf());
  EXPECT_FALSE(CommonData::IsPause);
  EXPECT_FLOAT_EQ(hole()->HoleRadius, 6);

  // The finish: the result comes 2 s after it, not counting the prompt.
  hole()->transform().SetPosition({0, 0, map().TrEndPoint->transform().position().z - 1});
  Seconds(0.5);
  Esc();
  Seconds(4);
  EXPECT_EQ(Result(), nullptr);
  Esc();
  Seconds(1.4);
  EXPECT_EQ(Result(), nullptr);
  Seconds(0.2);
  ASSERT_NE(Result(), nullptr);
  EXPECT_EQ(CommonData::UserData.Level, 24);

  Esc();
  ASSERT_TRUE(Tap("SureBtn", Asking()));
  EXPECT_TRUE(UiExitTipsPanel::QuitRequested());
  EXPECT_EQ(SavedRecord().Level, 24) << "written at once";
}

}  // namespace
