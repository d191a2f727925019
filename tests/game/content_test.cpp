#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/assets/instantiate.h"
#include "engine/assets/resource_store.h"
#include "engine/assets/template_error.h"
#include "game/match/level_run.h"
#include "game_fixture.h"

namespace {

using testing_support::GameTest;

// Every stored template builds: known component types, good fields, and
// references that resolve.
TEST_F(GameTest, EveryTemplateInAssetsInstantiates) {
  Boot();
  engine::SceneObject* holder = engine::SceneObject::Create("holder");
  int count = 0;
  for (const std::string& path : engine::ResourceStore::Paths(engine::AssetKind::Template)) {
    auto tmpl = engine::ResourceStore::LoadTemplate(path);
    ASSERT_TRUE(tmpl) << path;
    try {
      if (path.rfind("Scenes/", 0) == 0) {
        for (const auto& node : tmpl->root().at("objects")) {
          engine::Template one(path, tmpl->file(), node);
          engine::Instantiate(one, holder);
        }
      } else {
        ASSERT_NE(engine::Instantiate(*tmpl, holder), nullptr) << path;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    ++count;
  }
  EXPECT_GT(count, 100);
  Frames(2);
}

// The committed content is exactly what the generator makes. The script
// names its own interpreter: the system's, where Debian installs Pillow.
TEST(Content, AssetsMatchTheGenerator) {
  const std::string cmd = std::string(SINKHOLE_ASSET_DIR) + "/../tools/content/generate.py --check";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/content/generate.py and commit the result";
}

// Every level from 1 to 66 — every template of every pool at least once, and
// the wrap-around of the pools — played by the steering bot passes every
// signboard.
class EveryLevel : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, TheBotPassesEverySignboard) {
  const int level = GetParam();
  Boot();
  auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
  run->level = level;
  run->useBot = true;
  engine::Ref<sinkhole::LevelRun> ref(run);
  for (int i = 0; i < 60 * 60 && !ref->done; ++i) Frames(1);
  ASSERT_TRUE(ref->done) << "level " << level << " did not end";
  EXPECT_TRUE(ref->won) << "level " << level;
  const int segments = level <= 5 ? 1 : (level <= 22 ? 2 : 3);
  ASSERT_EQ(static_cast<int>(ref->judgements.size()), segments);
  for (const auto& j : ref->judgements) {
    EXPECT_TRUE(j.passed) << "level " << level << " signboard " << j.index << ": " << j.score << "/" << j.sum;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 67),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The first levels teach: anyone who steers at all wins them, even a
// newcomer who looks up only about once a second and drags roughly towards
// the thick of the blocks.
class FirstLevels : public GameTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(FirstLevels, ANewcomerWhoSteersAtAllWins) {
  const auto [level, seed] = GetParam();
  Boot();
  engine::Random::Seed(static_cast<uint64_t>(seed));
  auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
  run->level = level;
  run->useBot = true;
  run->botAimInterval = 1;
  engine::Ref<sinkhole::LevelRun> ref(run);
  for (int i = 0; i < 60 * 60 && !ref->done; ++i) Frames(1);
  ASSERT_TRUE(ref->done) << "level " << level << " did not end";
  ASSERT_EQ(ref->judgements.size(), 1u);
  EXPECT_TRUE(ref->won) << "level " << level << " seed " << seed << ": " << ref->judgements[0].score << "/"
                        << ref->judgements[0].sum;
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstLevels, ::testing::Combine(::testing::Range(1, 4), ::testing::Range(1, 4)),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The track asks for steering: a hole that is never steered runs straight
// down the middle and, from level 4 on, leaves too much lying left and right
// to pass every signboard; the bot at its best wins the same levels. A
// sample over the pools, their wrap-arounds and past the first round.
class SteeringDecides : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  engine::Ref<sinkhole::LevelRun> Play(float skill) {
    Boot();
    auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = GetParam();
    run->useBot = true;
    run->botSkill = skill;
    engine::Ref<sinkhole::LevelRun> ref(run);
    for (int i = 0; i < 60 * 60 && !ref->done; ++i) Frames(1);
    return ref;
  }
};

TEST_P(SteeringDecides, AHoleThatIsNeverSteeredLoses) {
  auto run = Play(0);
  ASSERT_TRUE(run->done) << "level " << GetParam() << " did not end";
  EXPECT_FALSE(run->won) << "level " << GetParam();
  ASSERT_FALSE(run->judgements.empty());
  EXPECT_FALSE(run->judgements.back().passed)
      << "level " << GetParam() << ": " << run->judgements.back().score << "/" << run->judgements.back().sum;
}

TEST_P(SteeringDecides, TheBotAtItsBestWins) {
  auto run = Play(1);
  ASSERT_TRUE(run->done) << "level " << GetParam() << " did not end";
  EXPECT_TRUE(run->won) << "level " << GetParam();
  for (const auto& j : run->judgements)
    EXPECT_TRUE(j.passed) << "level " << GetParam() << " signboard " << j.index;
}

INSTANTIATE_TEST_SUITE_P(Levels, SteeringDecides,
                         ::testing::Values(4, 5, 9, 13, 22, 23, 31, 44, 45, 57, 66, 83, 130),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
