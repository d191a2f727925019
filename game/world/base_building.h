#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace sinkhole {

class CityHole;

// A swallowable object of the city: measures its box collider for its size
// and points, rests on the ground as a physics body and, once a hole has
// claimed it, is pulled down through the opening; when it has dropped out of
// sight it switches itself off and pays its points to that hole.
class BaseBuilding final : public engine::Component {
 public:
  engine::Ref<CityHole> Hole;
  engine::Ref<engine::BoxCollider> BCollider;
  engine::Ref<engine::Rigidbody> Rigbody;
  int Score = 1;
  float EateSize = 0;  // footprint: the larger of the collider's x and z
  float HighSize = 0;  // height: the collider's y
  float curTime = 0;
  bool IsCouldEated = false;  // a hole's volume holds it right now
  bool IsOnLight = true;      // still casts shadows
  bool _isDestroy = false;
  float _jiangeTime = 0.05f;  // seconds between pulls
  engine::Vec3 _orignPosition{0, 0, 0};
  engine::Vec3 _orignAngles{0, 0, 0};

  // Seconds a building swallowed in a match of mode 3 takes to come back.
  static constexpr float ReturnDelay = 10;

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class SceneTools;
  void SwitchShadowsOffForGood();
  void Pull(const CityHole& hole, float dt);
  void ComeBack();
  bool registered_ = false;  // listed in SceneTools::Buildings
  bool settle_ = false;      // put the body to sleep on the next update
};

}  // namespace sinkhole
