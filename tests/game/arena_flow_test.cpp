/*
 * Plays whole arena matches on the small test city and checks what the published events do to the
 * holes, the camera rig, the crown and the scene objects. A match runs in a fixed order:
 * BootWithTestCity, then Ready to fill PlayerPool::PlayerBuffer, then Go to let the holes move,
 * and Game_GoToMenu to empty the pool. The pool and CommonData are static, so what one match
 * leaves there is seen by the next until it is reset.
 */
#include <set>
#include <string>
#include <vector>

#include "../framework/core/log_capture.h"
#include "arena_fixture.h"
#include "engine/scene/camera.h"
#include "framework/core/log.h"
#include "game/holes/follow_camera.h"

namespace {

using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::PlayerPool;
using testing_support::ArenaTest;

class ArenaFlow : public ArenaTest {
 protected:
  sinkhole::FollowCamera& rig() { return *mgr().FollowCameraRig; }
  // Copies the pointers in the pool's present order. The copy keeps that order when the pool is
  // sorted anew, but is good only while the holes live.
  std::vector<BaseHole*> Holes() const {
    std::vector<BaseHole*> out;
    for (const auto& h : PlayerPool::PlayerBuffer) out.push_back(h.get());
    return out;
  }
  static int CrownsShown(const std::vector<BaseHole*>& holes) {
    int n = 0;
    for (const BaseHole* h : holes) n += h->TrHuangguan->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(ArenaFlow, TheNumberOfRoleTextsChoosesTheKindOfMatch) {
  // One text gives mode 2, seven give 1 and twenty give 3, each from a different mode before, so
  // the change shows. Four texts leave the mode alone, tried from both 3 and 2.
  struct Case {
    int texts, modeBefore, mode;
  } cases[] = {{1, 1, 2}, {7, 3, 1}, {20, 1, 3}, {4, 3, 3}, {4, 2, 2}};
  for (const Case& c : cases) {
    BootWithTestCity();
    CommonData::GameMode = c.modeBefore;
    Ready(c.texts);
    EXPECT_EQ(CommonData::GameMode, c.mode) << c.texts << " texts";
    ASSERT_EQ(PlayerPool::PlayerBuffer.size(), static_cast<size_t>(c.texts));
    // Every hole on a spawn point of its own, around one of the city's nodes.
    std::set<std::pair<float, float>> points;
    // Two holes on one spot would collapse into one entry, so seven holes would give six points.
    for (BaseHole* h : Holes()) points.insert({h->transform().position().x, h->transform().position().z});
    EXPECT_EQ(points.size(), static_cast<size_t>(c.texts));
    // SetUp and TearDown run once for the whole test, so each case clears up by hand. Holes left
    // in the pool would spoil the next case's size check.
    world.reset();
    ResetStatics();
    ResetArena();
  }
}

TEST_F(ArenaFlow, GameReadyPutsTheCameraOnThePlayerInThePlayPoseAndShowsOnlyTheCity) {
  BootWithTestCity(true);
  StartLevel(2);  // a level hole from an earlier level
  engine::Ref<sinkhole::GKPlayer> level = hole();
  EXPECT_TRUE(mgr().MapObj->activeSelf());
  EXPECT_FALSE(city->activeSelf());
  Ready(7);
  sinkhole::Player* p = PlayerPool::Player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->RoleName, "Me");
  EXPECT_EQ(rig().object().parent(), &p->object());
  EXPECT_EQ(rig().transform().localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(rig().transform().localScale().x, 1.2f);
  EXPECT_FLOAT_EQ(rig().SceneCamera()->fieldOfView, 30);
  EXPECT_FALSE(mgr().TrHole->activeSelf());
  // The city counts as shown only if its parents are active too, which activeSelf would not tell.
  EXPECT_TRUE(city->activeInHierarchy());
  EXPECT_FALSE(mgr().MapObj->activeSelf());
  EXPECT_FALSE(level->object().activeSelf());
  EXPECT_FALSE(CommonData::GameStart);
}

TEST_F(ArenaFlow, NothingMovesBeforeGameStart) {
  BootWithTestCity();
  Ready(7);
  std::vector<engine::Vec3> before;
  for (BaseHole* h : Holes()) before.push_back(h->transform().position());
  vorn::JoystickData right;
  for (int i = 0; i < 60; ++i) {
    PlayerPool::Player()->OnJoystickMove(right);
    Frames(1);
  }
  // Positions are matched by index, so this relies on the pool keeping its order until the match
  // starts.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Holes()[i]->transform().position(), before[i]) << i;
  Go();
  EXPECT_TRUE(CommonData::GameStart);
  Frames(30);
  int moved = 0;
  // Counts from index 1, so at least four of the other six holes must have moved; a few may stand
  // still.
  for (size_t i = 1; i < before.size(); ++i) moved += Holes()[i]->transform().position() != before[i] ? 1 : 0;
  EXPECT_GT(moved, 3);
}

TEST_F(ArenaFlow, TheCrownFollowsTheLeaderOnceTheMatchRuns) {
  BootWithTestCity();
  Ready(7);
  std::vector<BaseHole*> holes = Holes();
  holes[3]->Score = 9;
  // Longer than the seven frames that suffice below, so a missing crown is not merely a late one.
  Frames(12);
  EXPECT_EQ(CrownsShown(holes), 0) << "no crown before GameStart";
  Go();
  for (BaseHole* h : holes) h->Score = 4;  // all equal: the first in registry order
  Frames(7);
  EXPECT_EQ(CrownsShown(holes), 1);
  EXPECT_TRUE(PlayerPool::PlayerBuffer[0]->TrHuangguan->activeSelf());
  holes[5]->Score = 30;
  Frames(7);
  EXPECT_EQ(CrownsShown(holes), 1);
  EXPECT_TRUE(holes[5]->TrHuangguan->activeSelf());
  // The leader also moves to the front of the pool, while the copy still has it at index 5.
  EXPECT_EQ(PlayerPool::PlayerBuffer[0].get(), holes[5]);
}

TEST_F(ArenaFlow, NoCrownInASoloMatch) {
  BootWithTestCity();
  Ready(1);
  Go();
  PlayerPool::Player()->Score = 10;
  Frames(12);
  EXPECT_FALSE(PlayerPool::Player()->TrHuangguan->activeSelf());
}

TEST_F(ArenaFlow, GoToMenuClearsTheArenaAndTheLevelModePlaysAsBefore) {
  BootWithTestCity();
  StartLevel(3);
  engine::Ref<sinkhole::GKPlayer> level = hole();
  mgr().ChangeGkLevel(3);  // back on the menu, the track standing
  Ready(7);
  Go();
  Frames(30);
  // A Ref reads as empty once its hole is destroyed, where a raw pointer would stay non-null.
  engine::Ref<BaseHole> p = PlayerPool::Player();
  vorn::EventControl::Dispatch(this, sinkhole::EventMesg::Game_Over);
  Publish(sinkhole::EventMesg::Game_GoToMenu);
  Frames(2);
  EXPECT_FALSE(p);
  EXPECT_TRUE(PlayerPool::PlayerBuffer.empty());
  EXPECT_TRUE(mgr().TrHole->activeSelf());
  EXPECT_TRUE(mgr().MapObj->activeSelf());
  EXPECT_FALSE(mgr().LevelObj->activeSelf());
  EXPECT_FALSE(mgr().TrStage->activeSelf()) << "the shop's stage is only there with the shop";
  EXPECT_TRUE(level->object().activeSelf());
  EXPECT_EQ(rig().object().parent(), mgr().SceneCanvas.get());
  EXPECT_EQ(rig().transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(rig().SceneCamera()->fieldOfView, 50);
  // A level plays on as it did.
  StartLevel(3);
  CommonData::GameStart = true;
  const float z = hole()->transform().position().z;
  Frames(30);
  EXPECT_GT(hole()->transform().position().z, z + 5);
}

// During the match the rig is a child of the player, so it must go back under SceneCanvas before
// the holes are destroyed, here without a Game_Over first.
TEST_F(ArenaFlow, LeavingWithoutGameOverKeepsTheCamera) {
  BootWithTestCity();
  Ready(7);
  Go();
  Publish(sinkhole::EventMesg::Game_GoToMenu);
  Frames(2);
  ASSERT_TRUE(mgr().FollowCameraRig);
  EXPECT_EQ(rig().object().parent(), mgr().SceneCanvas.get());
  EXPECT_NE(engine::Camera::main(), nullptr);
}

TEST_F(ArenaFlow, BrokenOrSurplusRoleTextsAreRefusedOneLineEach) {
  BootWithTestCity();
  vorn::Log::IsOpen = true;
  core_tests::LogCapture log;
  // Three spawn points for seven texts, one of which is broken.
  engine::SceneObject* points = mgr().TrRandomPositions.get();
  // Counts down, so that removing a child cannot shift those still to be removed.
  for (int i = points->childCount() - 1; i >= 3; --i) points->child(i)->Destroy();
  vorn::EventArgs args = Texts(7);
  args[1] = std::string("Broken|ArenaHole_0|skin_1");
  Publish(sinkhole::EventMesg::Game_Ready, args);
  // Of seven texts one has three fields instead of five and takes no spawn point; three of the
  // other six are placed and three refused.
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 3u);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "no spawn point left"), 3);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "Broken"), 1);
}

TEST_F(ArenaFlow, ASecondGameReadyNeverGoesPastTwentyHolesOrLayerTwentyNine) {
  BootWithTestCity();
  vorn::Log::IsOpen = true;
  core_tests::LogCapture log;
  Ready(7);
  Ready(20);
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 20u);
  std::multiset<int> rivalLayers;
  for (BaseHole* h : Holes()) {
    EXPECT_LE(h->Layer, 29);
    EXPECT_GE(h->Layer, 10);
    // The multiset keeps duplicates, so its size matches that of the set below only if no two
    // rivals share a layer.
    if (h->Layer > 10) rivalLayers.insert(h->Layer);
  }
  EXPECT_EQ(rivalLayers.size(), 18u);
  EXPECT_EQ(std::set<int>(rivalLayers.begin(), rivalLayers.end()).size(), 18u)
      << "every rival on a layer of its own";
  // Seven holes and twenty more texts make 27, seven over the limit of 20.
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "already holds 20"), 7);
  // 25 texts at once: the extra five are refused.
  Publish(sinkhole::EventMesg::Game_GoToMenu);
  Frames(2);
  // Drops the earlier lines, so the count below covers only the last Ready.
  log.clear();
  Ready(25);
  EXPECT_EQ(PlayerPool::PlayerBuffer.size(), 20u);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "refused"), 5);
}

}  // namespace
