/*
 * Checks the player's hole in a running arena: steering, growing, swallowing a rival and being
 * swallowed. The fixture boots a city, finds the player's hole and switches the rivals off; a test
 * then calls Go to start play, except where the state before the start is the subject. The tests
 * call methods such as OnJoystickMove and KillRole directly instead of steering holes into each
 * other, so results don't depend on collisions. Heard collects the events sent meanwhile, and its
 * listeners must be added before the action they are to witness. A test that needs another game
 * mode sets it before Go.
 */
#include <any>
#include <string>
#include <vector>

#include "arena_fixture.h"
#include "engine/scene/render_components.h"
#include "game/holes/follow_camera.h"
#include "presentation/effects/grey_shader_effect.h"
#include "presentation/widgets/widget_access.h"

namespace {

using sinkhole::BaseHole;
using sinkhole::CommonData;
using sinkhole::EventMesg;
using testing_support::ArenaTest;

// Records the player's events in the order they come.
struct Heard {
  // Filled together, so an index means the same event in both lists.
  std::vector<std::string> keys;
  std::vector<vorn::EventArgs> payloads;
  // The handler keeps this object's address and the key pointer, so the object must not be moved
  // while it listens, and the key must outlive it.
  void Listen(const char* key) {
    vorn::EventControl::AddListener(
        this, key, vorn::Handler<vorn::EventArgs>(this, key, [this, key](const vorn::EventArgs& a) {
          keys.emplace_back(key);
          payloads.push_back(a);
        }));
  }
  // Takes the listeners off before the lists go; an event sent later would otherwise write into a
  // dead object.
  ~Heard() { vorn::EventControl::RemvoeListener(this); }
};

class PlayerHole : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    BootWithTestCity(true);
    Ready(7);
    player = sinkhole::PlayerPool::Player();
    ASSERT_NE(player, nullptr);
    // Keep the rivals still: this is about the player's hole.
    for (auto& h : sinkhole::PlayerPool::PlayerBuffer) {
      if (h.get() != player) h->object().SetActive(false);
    }
    // Starting from the origin lets the tests read a position as the distance moved.
    player->transform().SetPosition({0, 0, 0});
  }
  static vorn::JoystickData Stick(float degrees) {
    vorn::JoystickData d;
    d.radians = degrees * engine::kDeg2Rad;
    // The same direction in the range -180 to 180: 225 becomes -135, while angle360 stays 225.
    d.angle = degrees > 180 ? degrees - 360 : degrees;
    d.angle360 = degrees;
    d.power = 0.3f;  // the strength is not used: full speed always
    return d;
  }
  // The effect is searched for below the camera rig, and a missing one counts as not grey.
  bool Grey() {
    auto* rig = mgr().FollowCameraRig.get();
    auto* grey = rig->object().GetComponentInChildren<sinkhole::GreyShaderEffect>(true);
    return grey && grey->enabled();
  }
  sinkhole::Player* player = nullptr;
};

TEST_F(PlayerHole, OneFrameOfTheStickMovesAtFullSpeedTwiceAsFastWhileReviving) {
  Go();
  struct Case {
    float degrees, revive;
    engine::Vec3 step;
  } cases[] = {
      {0, 0, {10.0f / 60, 0, 0}},
      {0, 2, {20.0f / 60, 0, 0}},
      {90, 0, {0, 0, 10.0f / 60}},
      {225, 0, {-10.0f / 60 * 0.70710678f, 0, -10.0f / 60 * 0.70710678f}},
  };
  for (const Case& c : cases) {
    player->ReviveTime = c.revive;
    player->transform().SetPosition({0, 0, 0});
    Frames(1);  // the frame time the stick's step uses
    player->OnJoystickMove(Stick(c.degrees));
    const engine::Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, c.step.x, 1e-5) << c.degrees;
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_NEAR(p.z, c.step.z, 1e-5) << c.degrees;
    EXPECT_NEAR(player->TrJiantou->transform().localEulerAngles().y, std::fmod(360 - c.degrees, 360.0f),
                1e-3);
  }
}

// Go is deliberately not called here, so the stick's two effects can be seen apart.
TEST_F(PlayerHole, BeforeGameStartTheArrowTurnsAndTheHoleStays) {
  Frames(1);
  player->OnJoystickMove(Stick(90));
  EXPECT_EQ(player->transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(player->TrJiantou->transform().localEulerAngles().y, 270, 1e-3);
}

TEST_F(PlayerHole, SwallowingARivalPaysFirstThenTellsWhoWasSwallowed) {
  Go();
  Heard heard;
  heard.Listen(EventMesg::Game_AddScore);
  heard.Listen(EventMesg::GAME_KILLPLAYER);
  heard.Listen(EventMesg::Game_HoleUpLevel);
  BaseHole* rival = sinkhole::PlayerPool::PlayerBuffer[1].get();
  GrowTo(*rival, 4);
  GrowTo(*player, 6);
  // Growing sends events of its own, which would otherwise stand in front of those from the
  // swallowing.
  heard.keys.clear();
  heard.payloads.clear();
  player->KillRole(*rival);
  // Only the first and last events are fixed. The points gained may also raise the player's level,
  // and that event may come between them.
  ASSERT_GE(heard.keys.size(), 2u);
  EXPECT_EQ(heard.keys.front(), "GameAddScore");
  EXPECT_EQ(std::any_cast<int>(heard.payloads.front().at(0)), 20);
  EXPECT_EQ(heard.keys.back(), "KillPlayer");
  EXPECT_EQ(std::any_cast<BaseHole*>(heard.payloads.back().at(0)), player);
  EXPECT_EQ(std::any_cast<BaseHole*>(heard.payloads.back().at(1)), rival);
}

TEST_F(PlayerHole, GrowingMovesTheCameraAndTellsTheLevel) {
  Go();
  Heard heard;
  heard.Listen(EventMesg::Game_HoleUpLevel);
  player->AddScore(10);
  ASSERT_EQ(heard.keys.size(), 1u);
  EXPECT_EQ(std::any_cast<int>(heard.payloads[0].at(0)), 2);
  // The camera eases to its new distance, so it gets a third of a second before its scale is read.
  Frames(20);
  auto& rig = *mgr().FollowCameraRig;
  EXPECT_NEAR(rig.transform().localScale().x, 1.6f, 1e-4);
  EXPECT_NEAR(engine::RenderSettings::Current().shadowDistance, 108, 1e-3);
}

TEST_F(PlayerHole, SwallowedTheScreenGoesGreyAndCountsDownToTheReturn) {
  CommonData::GameMode = 1;
  Go();
  Heard heard;
  heard.Listen(EventMesg::GAME_ISDEAD);
  BaseHole* rival = sinkhole::PlayerPool::PlayerBuffer[1].get();
  // SetUp switched the rivals off; this one has to be active again to do the swallowing.
  rival->object().SetActive(true);
  GrowTo(*rival, 3);
  rival->KillRole(*player);
  EXPECT_TRUE(Grey());
  ASSERT_EQ(heard.keys.size(), 1u);
  EXPECT_EQ(std::any_cast<BaseHole*>(heard.payloads[0].at(0)), rival);
  engine::SceneObject* display = vorn::SceneExtend::FindChildByName(&player->object(), "Resurrection");
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->activeSelf());
  engine::SceneObject* label = vorn::SceneExtend::FindChildByName(display, "DownTimeLabel");
  // The label shows whole seconds, rounded down. The numbers fit a wait of five seconds: after one
  // frame about 4.98 is left and it reads 4, two seconds later 2.98 reads 2, and after 301 frames
  // the wait is over.
  Frames(1);
  EXPECT_EQ(sinkhole::GetLabelText(*label), "4");
  Frames(60 * 2);
  EXPECT_EQ(sinkhole::GetLabelText(*label), "2");
  Frames(60 * 3);
  EXPECT_FALSE(display->activeSelf());
  EXPECT_FALSE(Grey());
  EXPECT_FALSE(player->IsDead);
  // The hole comes back with revive time left, which is what doubles its speed in the stick test.
  EXPECT_GT(player->ReviveTime, 0);
}

TEST_F(PlayerHole, InARoyaleBeingSwallowedIsFinalGreyAndSilent) {
  CommonData::GameMode = 3;
  Go();
  Heard heard;
  heard.Listen(EventMesg::GAME_ISDEAD);
  BaseHole* rival = sinkhole::PlayerPool::PlayerBuffer[1].get();
  rival->object().SetActive(true);
  GrowTo(*rival, 3);
  rival->KillRole(*player);
  // Seven seconds is longer than the whole return takes in mode 1, so a countdown running unseen
  // would have ended by now.
  Frames(60 * 7);
  EXPECT_TRUE(Grey());
  EXPECT_TRUE(heard.keys.empty());
  EXPECT_TRUE(player->IsDead);
  EXPECT_FALSE(vorn::SceneExtend::FindChildByName(&player->object(), "Resurrection")->activeSelf());
}

}  // namespace
