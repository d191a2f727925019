#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "framework/core/singleton.h"

namespace sinkhole {

class GKMapTool;
class GKPlayer;
class FollowCamera;

// The physics rules of the game: strong gravity, and one layer per hole that
// ignores the ground and the other holes.
struct PhysicSetting {
  static void Init();
};

// The match controller: owns the playing field and drives play.
class SceneMgr final : public vorn::SceneSingleton<SceneMgr> {
 public:
  engine::Ref<engine::SceneObject> SceneCanvas, LevelObj, MapObj, TrStage, TrHole, SkinHole, SkinObj;
  engine::Ref<engine::SceneObject> TrRandomPositions;  // arena spawn points
  engine::Ref<GKMapTool> MapTool;
  engine::Ref<FollowCamera> FollowCameraRig;
  engine::Ref<GKPlayer> gkPlayer;
  std::vector<engine::Vec3> _tmpPositions;
  std::string SceneName = "city";

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  void Init();

  void ChangeGkLevel(int level);
  void GuanKaPlay();
  void ChangeSkin(int tmpSkinId);
  void OpenSkinPanel(bool state);

  void OnGameOver();
};

}  // namespace sinkhole
