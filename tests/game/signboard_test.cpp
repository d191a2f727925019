/*
 * Checks how signboards judge the score swallowed in a segment, along with their rating texts, the
 * finish line and the building variants. Board() places the hole just out of range, and a few
 * frames of play carry it in. The board then pauses play, shows a rating and either resumes by
 * itself or sends an event carrying a revive callback. Listeners write into a local Events struct
 * and are registered under its address, so they must be removed before it goes out of scope. The
 * CommonData flags are shared with the game and are set by hand where a test needs a known start.
 */
#include <string>
#include <vector>

#include "engine/platform/language.h"
#include "engine/scene/render_components.h"
#include "framework/core/event.h"
#include "game/level/gk_building.h"
#include "presentation/language/mul_language.h"
#include "presentation/widgets/widget_access.h"
#include "game_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::Paizi;
using testing_support::GameTest;

// Each lower bound belongs to the better rating: 0.6 is already Success and 0.85 already Almost
// Perfect. The last case is not a number, for which every ordered comparison is false, so it has
// to end in Failed.
TEST(Ratings, ThresholdsAndTexts) {
  struct Case {
    float ratio;
    const char* english;
  } cases[] = {{0.0f, "Failed"},          {0.59f, "Failed"},  {0.6f, "Success"}, {0.849f, "Success"},
               {0.85f, "Almost Perfect"}, {0.99f, "Almost Perfect"}, {1.0f, "Perfect"}, {1.2f, "Perfect"},
               {0.0f / 0.0f, "Failed"}};
  // The texts are ordered Chinese, English, Japanese, the same order that GetStr picks from.
  for (const auto& c : cases) EXPECT_EQ(Paizi::RatingFor(c.ratio)[1], c.english) << c.ratio;
  EXPECT_EQ(Paizi::RatingFor(1)[0], "完美通关");
  EXPECT_EQ(Paizi::RatingFor(0.5f)[2], "Failed");  // Japanese phones read the English text
}

// The language part of the locale decides, whatever region or encoding follows. A language other
// than Chinese or Japanese, and the plain C locale, give English.
TEST(Languages, SystemLanguagePicksTheText) {
  const std::array<std::string, 3> texts{"中文", "English", "日本語"};
  struct Case {
    const char* locale;
    const char* expected;
  } cases[] = {{"zh_TW.UTF-8", "中文"}, {"zh_CN", "中文"}, {"zh", "中文"},
               {"fr_FR.UTF-8", "English"}, {"en_US", "English"}, {"ja_JP.UTF-8", "日本語"}, {"C", "English"}};
  for (const auto& c : cases) {
    engine::Language::Override(c.locale);
    EXPECT_EQ(sinkhole::MulLanguage::GetStr(texts), c.expected) << c.locale;
  }
  engine::Language::Override("");
}

class Signboards : public GameTest {
 protected:
  // Level 23's first board, with the hole placed just short of it.
  Paizi* Board(int sum, int score) {
    StartLevel(23);
    Paizi* p = map().TrPaizis->child(0)->GetComponent<Paizi>();
    p->SumScore = sum;
    // The pass mark is 60 percent of the sum, cut down to a whole number: 10 gives 6, 20 gives 12,
    // and 7 gives 4 from 4.2.
    p->MaxScore = static_cast<int>(sum * 0.6f);
    hole()->Score = score;
    // A board judges within the hole's radius plus 4, which is 8 at the starting radius of 4. At
    // 8.4 the first frame stays outside and the next two cross over, so a change to the hole's
    // speed may call for another distance.
    hole()->transform().SetPosition({0, 0, p->transform().position().z - 8.4f});
    CommonData::GameStart = true;
    return p;
  }
  std::string Label(engine::Ref<engine::SceneObject> o) { return sinkhole::GetLabelText(*o); }

  struct Events {
    int revives = 0, overs = 0, growths = 0;
    // The callback that came with the latest revive event. The test calls it when it wants the
    // player revived.
    std::function<void()> revive;
  };
  // The handlers hold a reference to e, which must outlive them. Its address is also the key for
  // removing all three at once.
  void Listen(Events& e) {
    vorn::EventControl::AddListener(&e, sinkhole::EventMesg::Game_FUHUOHANDLER,
                                    vorn::Handler<std::function<void()>>(&e, "revive", [&e](const auto& f) {
                                      ++e.revives;
                                      e.revive = f;
                                    }));
    vorn::EventControl::AddListener(&e, sinkhole::EventMesg::Game_Over,
                                    vorn::Handler<>(&e, "over", [&e] { ++e.overs; }));
    vorn::EventControl::AddListener(&e, sinkhole::EventMesg::Game_ChangeBig,
                                    vorn::Handler<>(&e, "big", [&e] { ++e.growths; }));
  }
};

TEST_F(Signboards, JudgeAtTheirDistanceWithRatingAndGrowth) {
  Boot();
  engine::Language::Override("en");
  struct Case {
    int sum, score;
    bool passes;
    const char* rating;
    bool grows;
    const char* count;  // the running count before the judgement
  } cases[] = {
      {10, 5, false, "Failed", false, "<color=#ff0000>5</color>/6"},
      {10, 6, true, "Success", false, "<color=#00ff00>6</color>/6"},
      {10, 9, true, "Almost Perfect", true, "<color=#00ff00>9</color>/6"},
      {10, 10, true, "Perfect", true, "<color=#00ff00>10</color>/6"},
      {20, 17, true, "Almost Perfect", false, "<color=#00ff00>17</color>/12"},  // 0.85 exactly: no growth
      {7, 4, true, "Failed", false, "<color=#00ff00>4</color>/4"},  // passes with a failing rating
  };
  // Passing and rating are judged apart. For 4 out of 7 the cut-down mark of 4 is met, but the
  // ratio of about 0.57 is below 0.6, so the board passes with Failed. Growth needs a ratio
  // strictly above 0.85: 9 of 10 grows, 17 of 20 does not.
  for (const auto& c : cases) {
    // Starts as true so that a failing row shows the judgement clearing it.
    CommonData::IsWin = true;
    Events e;
    Listen(e);
    Paizi* p = Board(c.sum, c.score);
    hole()->Dir = 0;
    Frames(1);  // 8.4 away: not yet, the count shows
    EXPECT_FALSE(p->IsResult);
    EXPECT_EQ(Label(p->FinishLab), c.count);
    Frames(2);  // closer than radius + 4
    EXPECT_TRUE(p->IsResult) << c.sum << "/" << c.score;
    EXPECT_TRUE(CommonData::IsPause);
    EXPECT_EQ(Label(p->TongguanLab), c.rating);
    EXPECT_TRUE(p->TongguanLab->activeSelf());
    EXPECT_FALSE(p->FinishLab->activeSelf());
    EXPECT_EQ(e.revives, c.passes ? 0 : 1);
    EXPECT_EQ(CommonData::IsWin, c.passes);
    // At 60 frames a second this is about 1.67 s, which covers the 1.4 s needed.
    Frames(100);  // 1.2 s to resume, 0.2 s more to grow
    if (c.passes) {
      EXPECT_FALSE(CommonData::IsPause);
      EXPECT_FALSE(p->object().activeSelf());
      // The count starts over for the next segment once the board is passed.
      EXPECT_EQ(hole()->Score, 0);
      EXPECT_EQ(hole()->HoleRadius, c.grows ? 6.0f : 4.0f) << c.sum << "/" << c.score;
      EXPECT_EQ(e.growths, c.grows ? 1 : 0);
      EXPECT_FALSE(p->TrDimian->activeSelf());
      EXPECT_LT(p->TrHeiban->transform().position().y, -11);
    } else {
      EXPECT_TRUE(CommonData::IsPause);  // waiting for the revive prompt
    }
    // Needed in each round, because e dies at the end of the loop body and the next round's events
    // would otherwise reach a dead object.
    vorn::EventControl::RemvoeListener(&e);
  }
  engine::Language::Override("");
}

TEST_F(Signboards, ReviveGoesSeventyBackAndJudgesAgain) {
  Boot();
  Events e;
  Listen(e);
  Paizi* p = Board(10, 2);
  Frames(3);
  ASSERT_EQ(e.revives, 1);
  ASSERT_TRUE(e.revive);
  // The move takes effect inside the call, so the position and labels are checked before another
  // frame runs.
  e.revive();
  const engine::Vec3 board = p->transform().position();
  EXPECT_EQ(hole()->transform().position(), board - engine::Vec3(0, 0, 70));
  EXPECT_EQ(hole()->Score, 2);  // what was swallowed stays counted
  EXPECT_TRUE(p->FinishLab->activeSelf());
  EXPECT_FALSE(p->TongguanLab->activeSelf());
  EXPECT_TRUE(CommonData::IsPause);
  // Play stays paused for about a second after the revive, and 61 frames go just past it.
  Frames(61);
  EXPECT_FALSE(CommonData::IsPause);
  EXPECT_FALSE(p->IsResult);
  hole()->Score = 10;
  // At 7 units the hole is already in range, so one frame is enough to judge. With 10 of 10 the
  // board passes and no second revive is asked for.
  hole()->transform().SetPosition(board - engine::Vec3(0, 0, 7));
  Frames(1);
  EXPECT_TRUE(p->IsResult);
  EXPECT_EQ(e.revives, 1);
  vorn::EventControl::RemvoeListener(&e);
}

TEST_F(Signboards, FarAwayBoardsShowZeroAndAnEmptySegmentAlwaysPasses) {
  Boot();
  Paizi* p = Board(10, 3);
  hole()->transform().SetPosition({0, 0, p->transform().position().z - 150});
  CommonData::IsPause = true;  // keep it where it is
  Frames(1);
  // The hole holds 3 points, but a board 150 units away does not show them yet.
  EXPECT_EQ(Label(p->FinishLab), "0/6");
  // This loads the level again, so p is not used from here on.
  Paizi* empty = Board(0, 0);
  Frames(3);
  EXPECT_TRUE(empty->IsResult);
  EXPECT_TRUE(CommonData::IsWin);
  // A score of 0 meets a mark of 0, so the board passes, while the ratio 0/0 gives the failing
  // text. No language is set in this test, so the expected text is looked up the same way.
  EXPECT_EQ(Label(empty->TongguanLab), sinkhole::MulLanguage::GetStr(Paizi::RatingFor(0.0f / 0.0f)));
  Frames(100);
  EXPECT_FLOAT_EQ(hole()->HoleRadius, 4);  // not a number never grows
}

TEST_F(Signboards, TheFinishLineWinsTwoUnitsBeforeIt) {
  Boot();
  Events e;
  Listen(e);
  StartLevel(1);
  CommonData::GameStart = true;
  const float finish = map().TrEndPoint->transform().position().z;
  // Starts 0.2 outside the winning distance, so the first frame still falls short and the second
  // reaches it.
  hole()->transform().SetPosition({0, 0, finish - 2.2f});
  CommonData::IsWin = false;
  Frames(1);
  EXPECT_EQ(e.overs, 0);
  Frames(1);
  EXPECT_EQ(e.overs, 1);
  EXPECT_TRUE(CommonData::IsWin);
  EXPECT_FALSE(CommonData::GameStart);  // the controller ended play
  EXPECT_FALSE(CommonData::IsPause);
  // More frames past the line must not send the event again.
  Frames(5);
  EXPECT_EQ(e.overs, 1);
  vorn::EventControl::RemvoeListener(&e);
}

class VariableBlocks : public GameTest {
 protected:
  // The variant number of each building group on the current level, with 0 for no variant.
  std::vector<int> Variants() {
    std::vector<int> out;
    for (auto* group : map().TrBuildings->GetComponentsInChildren<sinkhole::CubParent>()) out.push_back(group->Count);
    return out;
  }
};

TEST_F(VariableBlocks, RestartsRepeatTheStoredVariant) {
  Boot();
  // Level 6 uses middle 1's groups (PType 2, threshold 22): below it no variants.
  StartLevel(6);
  Frames(1);
  const auto fresh = Variants();
  // The loop below would pass on an empty list without checking anything.
  ASSERT_FALSE(fresh.empty());
  for (int v : fresh) EXPECT_EQ(v, 0);

  // A level past the middle pool's end draws variants anew.
  sinkhole::CubParent::_histroyCount = 2;
  StartLevel(30);  // three segments: clears the reset flag and draws anew
  Frames(1);
  EXPECT_FALSE(CommonData::IsReset);

  // After a restart every group on a one- or two-segment level shows the stored variant.
  sinkhole::CubParent::_histroyCount = 2;
  // Set by hand to stand for a restart. Level 6 gave 0 when loaded fresh, so the 2 found below can
  // only come from the stored value.
  CommonData::IsReset = true;
  StartLevel(6);
  Frames(1);
  for (int v : Variants()) EXPECT_EQ(v, 2);
  EXPECT_TRUE(CommonData::IsReset);  // only a three-segment load clears it
  // The flag is still set from before, so a second short level repeats the same variant without
  // setting it again.
  StartLevel(8);
  Frames(1);
  for (int v : Variants()) EXPECT_EQ(v, 2);

  // Cells show the chosen variant instead of their own mesh.
  for (auto* cell : map().TrBuildings->GetComponentsInChildren<sinkhole::CubeCell>()) {
    EXPECT_FALSE(cell->object().GetComponent<engine::MeshRenderer>()->enabled());
    // Variants count from 1 and children from 0, so variant 2 is child 1.
    EXPECT_TRUE(cell->object().child(1)->activeSelf());
    EXPECT_FALSE(cell->object().child(0)->activeSelf());
  }
}

}  // namespace
