#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "presentation/sound/swallow_pop.h"

namespace sinkhole {

// The player's hole in level mode: runs forward on its own, steers sideways
// by the HUD's drag value, and grows in two steps at the signboards.
class GKPlayer final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> TrModel;   // the hole template's copy; its scale is the size
  engine::Ref<engine::SceneObject> TrHole;    // "BlackHole": the opening, parent of the skin
  engine::Ref<engine::SceneObject> TrSkin;
  engine::Ref<engine::SceneObject> TrRotate;  // turned to show the steering
  engine::Ref<engine::Component> CurExpImg;   // the skin's ring; empty in level mode
  engine::Ref<engine::SceneObject> EffectObj;
  engine::Color SkinColor;
  float Dir = 0;  // steering, -1..1, written by the HUD
  int Layer = 0;
  float HoleRadius = 4;
  int Score = 0;     // since the last signboard
  int SumScore = 0;  // in the whole level
  int BigCnt = 0;

  void OnStart() override;
  void Update() override;
  void OnDestroy() override;

  void SetLayer(int layer);
  void AddSkin(const std::string& skinStr, const std::string& skinName, const std::string& effectName);
  void AddScore(int score);
  void ChangeBigHandler(std::function<void()> callback);
  void FuhuoHandler(const engine::Vec3& point);
  void EndGame();

  // How long the opening takes to widen when the hole grows.
  static constexpr float kGrowSeconds = 0.2f;

  // Sideways limit of the hole's centre for its radius.
  static float LaneLimit(float radius) { return 12 - 0.8f * radius; }

 private:
  SwallowPop swallowPop_;
};

}  // namespace sinkhole
