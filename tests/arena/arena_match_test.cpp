#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arena_match_fixture.h"
#include "game/level/level_bot.h"

namespace {

using sinkhole::ArenaDirector;
using sinkhole::ArenaKind;
using sinkhole::CommonData;
using sinkhole::PlayerPool;
using testing_support::ArenaMatchTest;
using testing_support::MatchEvents;

class ArenaMatch : public ArenaMatchTest {};

TEST_F(ArenaMatch, AWholeMatchOfEachKindThenTheLevelModeAsBefore) {
  struct Case {
    ArenaKind kind;
    int holes, mode;
  } cases[] = {{ArenaKind::Classic, 7, 1}, {ArenaKind::Royale, 20, 3}, {ArenaKind::Solo, 1, 2}};
  for (const Case& c : cases) {
    Boot();
    const sinkhole::UserData before = CommonData::UserData;
    MatchEvents events;
    director().Begin(c.kind);
    EXPECT_EQ(CommonData::GameMode, c.mode);
    ASSERT_EQ(PlayerPool::PlayerBuffer.size(), static_cast<size_t>(c.holes));
    engine::SceneObject::Create("Bot", nullptr)->AddComponent<sinkhole::ArenaBot>();
    PlayOut();
    ASSERT_EQ(director().phase(), ArenaDirector::Phase::Over);
    EXPECT_FALSE(CommonData::GameStart);
    // The final ranking is the registry's order, best score first; in a
    // royale the holes still in by score, then the swallowed, the last to
    // fall first.
    std::vector<std::string> ranked;
    for (const auto& s : director().FinalRanking()) ranked.push_back(s.name);
    EXPECT_EQ(ranked, RegistryNames());
    const auto& holes = PlayerPool::PlayerBuffer;
    for (size_t i = 1; i < holes.size(); ++i) {
      const sinkhole::BaseHole &a = *holes[i - 1], &b = *holes[i];
      if (a.FallOrder == 0 && b.FallOrder == 0) {
        EXPECT_GE(a.Score, b.Score) << i;
      } else {
        EXPECT_TRUE(b.FallOrder > 0 && (a.FallOrder == 0 || a.FallOrder > b.FallOrder)) << i;
      }
    }
    EXPECT_EQ(director().PlayerPlace(), PlayerPool::GetPlayerRank() + 1);
    director().Leave();
    Frames(2);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"GameReady", "GameStart", "GameOver", "GoToMenu"}));
    EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
    EXPECT_EQ(CommonData::UserData, before) << "nothing is paid until the result is shown";
    // The level mode plays normally: a level with its bot, to its end (the
    // track asks for steering: a hole left to run straight fails it).
    StartLevel(2);
    auto* bot = engine::SceneObject::Create("LevelBot", nullptr)->AddComponent<sinkhole::LevelBot>();
    bot->Map = mgr().MapTool;
    CommonData::GameStart = true;
    for (int i = 0; i < 60 * 60 && CommonData::GameStart; ++i) Frames(1);
    EXPECT_FALSE(CommonData::GameStart) << "the level ended";
    EXPECT_GT(hole()->SumScore, 0);
    world.reset();
    ResetStatics();
    Reset();
  }
}

// Half a minute into a match on the real city every kind of rival has found
// its first bites near where it started and grown on: not one big hole and
// a field of level-1 holes wandering about.
TEST_F(ArenaMatch, RivalsGrowFromTheirFirstHalfMinuteOn) {
  for (ArenaKind kind : {ArenaKind::Classic, ArenaKind::Royale}) {
    Boot();
    ArenaDirector* d = ArenaDirector::Instance();
    d->matchSeconds = 60;
    d->Begin(kind);
    // The rivals among themselves: the player's hole stands where it started,
    // shielded as one just come back is, so that no royale ends early with it.
    sinkhole::Player* player = PlayerPool::Player();
    ASSERT_TRUE(player);
    for (int i = 0; i < static_cast<int>((ArenaDirector::CountdownSeconds + 30) * 60); ++i) {
      player->ReviveTime = 1;
      Frames(1);
    }
    ASSERT_EQ(d->phase(), ArenaDirector::Phase::Running);
    std::vector<int> levels;
    for (const auto& h : PlayerPool::PlayerBuffer) {
      if (h && h.get() != PlayerPool::Player()) levels.push_back(h->RoleLevel);
    }
    ASSERT_FALSE(levels.empty());
    std::sort(levels.begin(), levels.end());
    const auto past1 = std::count_if(levels.begin(), levels.end(), [](int l) { return l > 1; });
    std::string all;
    for (int l : levels) all += std::to_string(l) + " ";
    EXPECT_GE(past1 * 10, static_cast<long>(levels.size()) * 8) << RulesOf(kind).name << ": " << all;
    EXPECT_GE(levels[levels.size() / 2], 4) << RulesOf(kind).name << ": the median rival, of " << all;
    EXPECT_GE(levels.back(), 6) << RulesOf(kind).name << ": the best rival, of " << all;
    // A hole that came back got away: none has been taken by the same one more than twice.
    std::map<std::pair<std::string, std::string>, int> pairs;
    for (const auto& s : d->Swallows()) {
      EXPECT_LE(++pairs[std::make_pair(s.hunter, s.prey)], 2) << s.hunter << " took " << s.prey;
    }
    d->Leave();
    Frames(2);
    world.reset();
    ResetStatics();
    Reset();
  }
}

TEST_F(ArenaMatch, RivalsHaveNamesAndSkinsOfTheirOwn) {
  Boot();
  CommonData::UserData.RoleName = "Ace";  // also a rival's name in English
  CommonData::UserData.CurSkinId = 16;
  const auto texts = ArenaDirector::RoleTexts(ArenaKind::Royale);
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts[0], "Ace|ArenaHole_2|skin_16|FFD43B|Trail_dot");
  std::set<std::string> names, skins;
  for (const std::string& t : texts) {
    // Fields are split at the bars: in "Ace|ArenaHole_2|skin_16|..." they stand at 3, 15 and 23,
    // so the skin is the 7 characters from 16.
    const size_t a = t.find('|'), b = t.find('|', a + 1), c = t.find('|', b + 1);
    names.insert(t.substr(0, a));
    skins.insert(t.substr(b + 1, c - b - 1));
  }
  // 20 distinct entries in 20 texts mean no rival shares the player's Ace or skin 16, nor another
  // rival's.
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(skins.size(), 20u);
  // A name the bar would split is mended; an empty one becomes the language's word for player.
  CommonData::UserData.RoleName = " Me|You ";
  EXPECT_EQ(ArenaDirector::RoleTexts(ArenaKind::Solo)[0].substr(0, 7), "Me You|");
  CommonData::UserData.RoleName = "";
  EXPECT_EQ(ArenaDirector::RoleTexts(ArenaKind::Solo)[0].substr(0, 7), "Player|");
  // The record's default name, and the rivals', in the player's language.
  engine::Language::Override("zh");
  CommonData::UserData.RoleName = sinkhole::UserData{}.RoleName;
  const auto chinese = ArenaDirector::RoleTexts(ArenaKind::Classic);
  EXPECT_EQ(chinese[0].substr(0, chinese[0].find('|')), "玩家");
  EXPECT_EQ(chinese[1].find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
            chinese[1].find('|') + 1)
      << "a Chinese name, then the template's: " << chinese[1];
}

TEST_F(ArenaMatch, CoinsForThePlaceOrForWhatSoloSwallowed) {
  struct Case {
    ArenaKind kind;
    int place, score, coins;
  } cases[] = {
      {ArenaKind::Classic, 1, 0, 60},  {ArenaKind::Classic, 3, 900, 25}, {ArenaKind::Classic, 7, 2000, 10},
      {ArenaKind::Royale, 1, 0, 100},  {ArenaKind::Royale, 10, 0, 20},   {ArenaKind::Royale, 11, 5000, 10},
      {ArenaKind::Solo, 1, 0, 0},      {ArenaKind::Solo, 1, 49, 0},      {ArenaKind::Solo, 1, 50, 1},
      {ArenaKind::Solo, 1, 1499, 29},  {ArenaKind::Solo, 1, 3000, 60},   {ArenaKind::Solo, 1, 99999, 60},
      {ArenaKind::Classic, 0, 900, 0},  // no place: the match was left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sinkhole::ArenaCoins(c.kind, c.place, c.score), c.coins)
        << sinkhole::RulesOf(c.kind).name << " place " << c.place << " score " << c.score;
  }
}

// Without the play screen to watch from, a royale is over for the player
// at the fall.
TEST_F(ArenaMatch, ARoyaleEndsWhenThePlayerIsSwallowed) {
  Boot();
  MatchEvents events;
  director().Begin(ArenaKind::Royale);
  Seconds(3.5);
  ASSERT_TRUE(CommonData::GameStart);
  sinkhole::BaseHole* rival = PlayerPool::PlayerBuffer[1].get();
  rival->AddScore(50);
  // Called directly, so the end does not depend on where the holes have moved.
  rival->KillRole(*PlayerPool::Player());
  Frames(2);
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Over);
  // More than 3.5 seconds have run by now, so a value under 2 shows that the countdown is not
  // counted as play.
  EXPECT_LT(director().SecondsPlayed(), 2);
  EXPECT_EQ(events.heard.back(), "GameOver");
  ASSERT_EQ(director().Swallows().size(), 1u);
  EXPECT_TRUE(director().Swallows()[0].ofPlayer);
}

}  // namespace
