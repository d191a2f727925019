#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "framework/core/event.h"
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
  // Starts the level laid out by ChangeGkLevel. A level whose track did not
  // load whole is not played (an empty track would be won at once and pay
  // for nothing): the player is told, nothing starts and false comes back.
  bool GuanKaPlay();
  // Whether the level laid out loaded whole; the player is told when not.
  bool LevelPlayable() const;
  // Back from a level to the menu's stage: the run stopped, its hole gone.
  void LeaveLevel();
  void ChangeSkin(int tmpSkinId);
  void OpenSkinPanel(bool state);

  void OnGameOver();

  // The arena match, driven by the bus: "GameReady" with one role text per
  // hole (the player's first), "GameStart", "GoToMenu".
  void OnGameReady(const vorn::EventArgs& args);
  void OnGameStart(const vorn::EventArgs& args);
  void OnGoToMenu(const vorn::EventArgs& args);
  // "HoleUp" from the player's hole: the camera draws back as it grows.
  void OnHoleUp(const vorn::EventArgs& args);
  // "ChangeBig" from the level hole: the view draws back a little as the
  // opening widens, so the wider opening keeps its room on the screen.
  void OnLevelHoleGrew();
  // One spawn point not yet handed out in this match.
  engine::Vec3 GetRandomPosition();
  // The crown on the leading hole, ten times a second while a match runs.
  void RefreshCrown();

  // The city and the level track both stand around the world origin: only
  // the one being played is active, so neither shows in nor costs the other.
  bool InArena() const { return inArena_; }

 private:
  void ShowArena(bool arena);
  void RebuildCity();
  void CutTowersOpen(bool arena);
  void LoadRivals(const std::vector<std::string>& texts);
  bool inArena_ = false;
  bool cityUsed_ = false;
};

}  // namespace sinkhole
