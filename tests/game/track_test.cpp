/*
 * Checks how a level number turns into a track: which segments are picked, where digits,
 * signboards and the finish stand, which ground colour is used, and how blocks add up to scores.
 * The pool test calls a static function and needs no scene, while the others boot the game first
 * and work on the live map. SetLevel drives the layout and colour checks, and AddPaizi and
 * LoadBuindings are also called directly on small hand-made segments. The map's counters are
 * static, so tests compare against the current track or a value read beforehand.
 */
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/render_components.h"
#include "framework/core/scene_extend.h"
#include "game_fixture.h"

namespace {

using sinkhole::GKMapTool;
using testing_support::GameTest;

struct PoolCase {
  // The segment number expected from each pool, where 0 means the level has no segment of that
  // size.
  int level, simple, middle, big;
};

TEST(LevelPools, LevelsPickSegmentsFromThePools) {
  // The rows sit on both sides of each wrap. They fit simple = (level - 1) % 5 + 1, middle =
  // (level - 6) % 17 + 1 from level 6 on, and big = (level - 23) % 22 + 1 from level 23 on. Level
  // 100 thus gives 5, 10 and 12.
  const PoolCase cases[] = {
      {1, 1, 0, 0},   {5, 5, 0, 0},    {6, 1, 1, 0},   {10, 5, 5, 0},  {22, 2, 17, 0},
      {23, 3, 1, 1},  {44, 4, 5, 22},  {45, 5, 6, 1},  {66, 1, 10, 22}, {67, 2, 11, 1},
      {100, 5, 10, 12},
  };
  for (const auto& c : cases) {
    const GKMapTool::Pools p = GKMapTool::PoolsFor(c.level);
    EXPECT_EQ(p.simple, c.simple) << "level " << c.level;
    EXPECT_EQ(p.middle, c.middle) << "level " << c.level;
    EXPECT_EQ(p.big, c.big) << "level " << c.level;
  }
}

class Track : public GameTest {
 protected:
  // Keeps child order, so comparing the result also checks the order of the segments along the
  // track.
  std::vector<std::string> Names(engine::SceneObject* parent) {
    std::vector<std::string> out;
    for (auto* c : parent->children()) out.push_back(c->name());
    return out;
  }
};

TEST_F(Track, BuildsDigitsSegmentsSignboardsAndFinish) {
  Boot();
  struct Case {
    int level;
    std::vector<std::string> segments;
    std::vector<float> digitX;  // in child order: the last digit first
    // The finish lies 15 past the last signboard: three segments put that board at 80 * 3 + 20 =
    // 260 and the finish at 275.
    float finishZ;
  } cases[] = {
      {1, {"simple1"}, {0}, 115},
      {10, {"simple5", "middle5"}, {-2.5f, 2.5f}, 195},
      {22, {"simple2", "middle17"}, {-2.5f, 2.5f}, 195},
      {23, {"simple3", "middle1", "big1"}, {-2.5f, 2.5f}, 275},
      {100, {"simple5", "middle10", "big12"}, {-5, 0, 5}, 275},
  };
  for (const auto& c : cases) {
    map().SetLevel(c.level);
    Frames(1);  // the old track goes at the end of the frame
    EXPECT_EQ(Names(map().TrBuildings.get()), c.segments) << "level " << c.level;
    const auto digits = map().TrLevel->children();
    // Stops here on a mismatch, because the loop below indexes digitX by child.
    ASSERT_EQ(digits.size(), c.digitX.size());
    const std::string text = std::to_string(c.level);
    for (size_t k = 0; k < digits.size(); ++k) {
      EXPECT_FLOAT_EQ(digits[k]->transform().localPosition().x, c.digitX[k]);
      // Children run from the last digit back, so for level 23 child 0 is "3" and child 1 is "2".
      EXPECT_EQ(digits[k]->name(), std::string(1, text[text.size() - 1 - k])) << "level " << c.level;
    }
    EXPECT_FLOAT_EQ(map().TrEndPoint->transform().localPosition().z, c.finishZ);
    EXPECT_EQ(GKMapTool::PaiziCount, static_cast<int>(c.segments.size()));

    // Every signboard counts its segment's blocks; the digits never count.
    int sum = 0;
    const auto boards = map().TrPaizis->children();
    ASSERT_EQ(boards.size(), c.segments.size());
    for (size_t i = 0; i < boards.size(); ++i) {
      auto* p = boards[i]->GetComponent<sinkhole::Paizi>();
      ASSERT_NE(p, nullptr);
      EXPECT_FLOAT_EQ(boards[i]->transform().localPosition().z, 80.0f * (i + 1) + 20);
      EXPECT_EQ(p->MaxScore, static_cast<int>(p->SumScore * 0.6f));
      EXPECT_GT(p->SumScore, 0);
      sum += p->SumScore;
    }
    // Holds for every level in the loop only if the static total starts afresh with each track
    // instead of piling up.
    EXPECT_EQ(GKMapTool::MaxScore, sum);
  }
}

// The level's number is there to be swallowed for fun: its blocks fall in
// like the track's but must not give the first board a head start.
TEST_F(Track, TheLevelsNumberFallsInButScoresNothing) {
  Boot();
  StartLevel(88);
  sinkhole::GKPlayer* h = hole();
  ASSERT_NE(h, nullptr);
  std::vector<sinkhole::GKBuilding*> digits, track;
  for (const auto& ref : map().Buindlings) {
    sinkhole::GKBuilding* b = ref.get();
    (b->object().IsChildOf(map().TrLevel.get()) ? digits : track).push_back(b);
  }
  ASSERT_FALSE(digits.empty());
  for (auto* b : digits) b->transform().SetPosition({0, -5, 0});
  Frames(1);
  EXPECT_EQ(h->Score, 0) << digits.size() << " digit blocks fell below the scoring depth";
  EXPECT_EQ(h->SumScore, 0);
  // Still being below proves that the zero score does not come from digits put back on the ground.
  for (auto* b : digits) EXPECT_LT(b->transform().position().y, -3) << "a digit block falls like any other";

  // A track block dropped the same way scores, so the fall itself counts.
  track.front()->transform().SetPosition({0, -5, 0});
  Frames(1);
  EXPECT_EQ(h->Score, 1);
}

TEST_F(Track, ColoursRepeatEverySixLevels) {
  Boot();
  // Returns a copy of the colour at the time of the call, so six keeps its value when the level
  // changes.
  auto groundColor = [&] { return map().TrPlane->GetComponent<engine::MeshRenderer>()->material.color; };
  map().SetLevel(6);
  const engine::Color six = groundColor();
  map().SetLevel(12);
  EXPECT_EQ(groundColor(), six);
  EXPECT_EQ(six, map().TerrainColors[0]);
  map().SetLevel(7);
  // 7 % 6 = 1 picks the second colour, while 6 and 12 both leave 0 and share the first.
  EXPECT_EQ(groundColor(), map().TerrainColors[1]);
}

TEST_F(Track, SignboardsNeedSixtyPercentOfTheirSegment) {
  Boot();
  struct Case {
    // The need is 60 percent rounded down: 7 blocks give 4.2, so 4, and a single block gives 0.6,
    // so 0.
    int blocks, needed;
  } cases[] = {{1, 0}, {7, 4}, {10, 6}, {20, 12}};
  for (const auto& c : cases) {
    engine::SceneObject* seg = engine::SceneObject::Create("seg", map().TrBuildings.get());
    for (int i = 0; i < c.blocks; ++i) {
      engine::SceneObject* b = engine::SceneObject::Create("b", seg);
      b->transform().SetLocalPosition({static_cast<float>(i) * 2, 0.5f, 300});
      b->AddComponent<engine::BoxCollider>();
    }
    // The booted track already has signboards, so the new one is found by growth and as the last
    // child.
    const size_t before = map().TrPaizis->children().size();
    map().AddPaizi(seg, 2);
    const auto boards = map().TrPaizis->children();
    ASSERT_EQ(boards.size(), before + 1);
    auto* p = boards.back()->GetComponent<sinkhole::Paizi>();
    EXPECT_EQ(p->SumScore, c.blocks);
    EXPECT_EQ(p->MaxScore, c.needed) << c.blocks << " blocks";
    // The index passed to AddPaizi counts from one: 80 * 2 + 20 = 180.
    EXPECT_FLOAT_EQ(boards.back()->transform().localPosition().z, 180);
  }
}

TEST_F(Track, ABlockWithTwoCollidersCountsTwice) {
  Boot();
  engine::SceneObject* seg = engine::SceneObject::Create("seg", map().TrBuildings.get());
  engine::SceneObject* block = engine::SceneObject::Create("b", seg);
  block->SetTag("Building");
  block->AddComponent<engine::BoxCollider>();
  block->AddComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});
  const int before = GKMapTool::MaxScore;
  // Score goes by collider, not by object: one block with two colliders returns 2, raises the
  // total by 2 and carries two GKBuilding components.
  EXPECT_EQ(map().LoadBuindings(seg, true), 2);
  EXPECT_EQ(GKMapTool::MaxScore, before + 2);
  EXPECT_EQ(block->GetComponents<sinkhole::GKBuilding>().size(), 2u);
}

}  // namespace
