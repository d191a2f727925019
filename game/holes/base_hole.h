#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/world/city_hole.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace sinkhole {

class BaseBuilding;

// What every arena hole shares, the player's and each rival's: score,
// experience and level, the growth of opening and speed, the skin, the
// physics layer, the crown, the screen indicator, the arena's edge, and being
// swallowed and coming back. Lives on an empty "Role" object whose child is
// the hole template's copy (TrModel). Its level, speed and opening
// (RoleLevel, MoveSpeed, HoleRadius) are what the city sees of it (CityHole).
class BaseHole : public CityHole {
 public:
  std::string SkinStr;
  engine::Color SkinColor;
  std::string RoleName;
  int Score = 0;
  int Layer = 0;
  int KillCount = 0;
  engine::Ref<engine::SceneObject> TrModel;
  engine::Ref<engine::SceneObject> TrHole;  // "BlackHole": the visible opening
  engine::Ref<engine::SceneObject> TrHuangguan;
  engine::Ref<engine::SceneObject> TrSkin;
  engine::Ref<engine::SceneObject> TrJiantou;  // the direction arrow
  std::shared_ptr<const engine::Template> RoleTemplate;
  float CurExp = 0;
  float NeedExp = 10;
  engine::Ref<engine::Image> CurExpImg;  // the skin's experience ring
  bool IsDead = false;
  float ReviveTime = 0;  // seconds of double speed left; goes negative
  std::vector<engine::Ref<BaseBuilding>> CouldEateBuildings;
  engine::Ref<engine::SceneObject> Effect;
  // Screen indicator: pixels from the screen's centre while on screen,
  // otherwise the unit direction towards this hole from the player's.
  engine::Vec3 ScreenPosition{0, 0, 0};
  float ScreenEulerAngles = 0;  // bearing from the player's hole, 0-360, set off screen
  bool IsInScreen = false;
  engine::Ref<BaseHole> AttackPlayer;  // who swallowed this hole last
  // In a royale, where a swallowed hole stays swallowed: the how-manieth
  // hole of the match to fall; 0 while it is still in.
  int FallOrder = 0;

  // Told of every swallow of a match (the arena's director keeps the feed).
  static inline std::function<void(BaseHole& hunter, BaseHole& prey)> OnSwallow;
  // Told of every level a hole reaches (the director times the match's growth).
  static inline std::function<void(BaseHole& hole)> OnLevelUp;

  // Seconds after coming back during which the hole that swallowed this one
  // leaves it alone, so that it gets a fair chance to grow again.
  static constexpr float GraceSeconds = 30;

  static constexpr int MaxLevel = 20;
  static constexpr float ArenaHalfSize = 125;
  static float NeedExpOf(int level) { return 5.0f * static_cast<float>(level) + 5; }
  static float RadiusOf(int level) { return level <= 1 ? 1.5f : static_cast<float>(level - 1) * 2 + 1; }

  void OnCreate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void SetLayer(int layer);
  void AddScore(int score) override;
  virtual void UpLevel();
  void AddSkin(const std::string& skinStr, const std::string& skinName, const std::string& effectName);
  void AddTrigger();
  virtual void KillRole(BaseHole& deadHole);
  void ActiveHuangguan(bool state);
  // Whether `hunter` may go after this hole now: not while it cannot be
  // swallowed (just back), nor during its grace after `hunter` swallowed it.
  bool FairGameFor(const BaseHole& hunter) const;
  virtual void Dead();
  // Where the hole is on screen now (ScreenPosition, ScreenEulerAngles,
  // IsInScreen); the play screen asks it of every hole at the moment it
  // draws them, so that nothing it shows lags behind.
  void UpdateScreenIndicator();

  // The camera the player sees the arena through.
  static const engine::Camera* SceneCamera();

  // The crown's width on screen, in fractions of the screen's width, whatever
  // the size of the opening it sits on.
  static constexpr float CrownLeast = 0.07f, CrownMost = 0.14f;

 protected:
  void FitCrown();
  void KeepInsideArena();
  void ShowAlive(bool alive);

 private:
  // The crown's pose in the hole template, for an opening of diameter one.
  engine::Vec3 crownAt_{0, 0, 0};
  float crownScale_ = 1;
};

}  // namespace sinkhole
