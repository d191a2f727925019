#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "framework/core/event.h"
#include "framework/core/scene_extend.h"
#include "framework/ui/joystick.h"
#include "game/holes/base_hole.h"
#include "game/holes/player.h"
#include "game/holes/robot.h"
#include "game/world/base_building.h"
#include "game/world/scene_tools.h"
#include "game_fixture.h"

namespace testing_support {

// The game booted headless with a small city of the tests' own in place of
// the real one: five swallowable objects far apart, two spawn nodes, a light.
class ArenaTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    ResetArena();
  }
  void TearDown() override {
    GameTest::TearDown();
    ResetArena();
  }

  static void ResetArena() {
    sinkhole::PlayerPool::PlayerBuffer.clear();
    sinkhole::Robot::LockList.clear();
    sinkhole::SceneTools::Buildings.clear();
    sinkhole::CommonData::GameMode = 1;
  }

  static std::shared_ptr<const engine::Template> CityTemplate(const std::string& file = "test_city.json") {
    const auto path = std::filesystem::path(SINKHOLE_TESTS_DIR) / "game" / "assets" / file;
    std::ifstream in(path);
    return std::make_shared<const engine::Template>("Tests/" + file, path.string(),
                                                    nlohmann::json::parse(in));
  }

  // Boots the game and swaps its city for the test city; `putAway` keeps it
  // hidden until a match, as the game keeps its own, else the level track
  // goes away (the two never stand at the origin together).
  void BootWithTestCity(bool putAway = false) {
    Boot();
    if (engine::SceneObject* old = mgr().LevelObj.get()) old->Destroy();
    city = engine::Instantiate(*CityTemplate(), mgr().SceneCanvas.get());
    if (putAway) city->SetActive(false);
    if (!putAway) mgr().MapObj->SetActive(false);
    mgr().LevelObj = city;
    Frames(1);
  }

  static std::string Role(const std::string& name, const std::string& hole = "ArenaHole_0",
                          const std::string& skin = "skin_101", const std::string& color = "4DABF7",
                          const std::string& effect = "") {
    return name + "|" + hole + "|" + skin + "|" + color + "|" + effect;
  }

  sinkhole::Player* LoadPlayer(engine::Vec3 at = {0, 0, 0}, const std::string& name = "Me") {
    return sinkhole::PlayerPool::LoadPlayer(at, Role(name));
  }
  sinkhole::Robot* LoadRobot(engine::Vec3 at, const std::string& name) {
    sinkhole::PlayerPool::LoadRobots(1, {Role(name, "ArenaHole_1", "skin_1", "22B8CF")}, [at] { return at; });
    auto& holes = sinkhole::PlayerPool::PlayerBuffer;
    return holes.empty() ? nullptr : dynamic_cast<sinkhole::Robot*>(holes.back().get());
  }

  // Grows a hole to `level` the way points do, one level per call.
  static void GrowTo(sinkhole::BaseHole& hole, int level) {
    while (hole.RoleLevel < level) hole.AddScore(static_cast<int>(hole.NeedExp - hole.CurExp));
  }

  // n role texts as a match's director sends them: the player's first.
  static vorn::EventArgs Texts(int n) {
    vorn::EventArgs args;
    for (int i = 0; i < n; ++i) args.emplace_back(Role(i == 0 ? "Me" : "R" + std::to_string(i)));
    return args;
  }
  void Publish(const char* key, const vorn::EventArgs& args = {}) {
    vorn::EventControl::Dispatch(this, key, args);
  }
  void Ready(int n) { Publish(sinkhole::EventMesg::Game_Ready, Texts(n)); }
  void Go() { Publish(sinkhole::EventMesg::Game_Start); }

  sinkhole::BaseBuilding* Building(const std::string& name) {
    engine::SceneObject* o = vorn::SceneExtend::FindChildByName(city.get(), name);
    return o ? o->GetComponent<sinkhole::BaseBuilding>() : nullptr;
  }

  engine::Ref<engine::SceneObject> city;
};

}  // namespace testing_support
