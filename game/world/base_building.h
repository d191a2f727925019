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

  // In a match of mode 3 a small thing swallowed is back in its place after
  // ReturnDelay; a walker is not: its spawner brings it back.
  bool ReturnsByItself = true;

  // What comes back in a match of mode 3, and when: the small things of the
  // streets (people, props, trees, small cars: up to a level-2 opening), so
  // that the streets stay alive for a small hole. Buildings and the rest
  // stay eaten: a city that came back whole every few seconds would feed
  // every hole still in to the top level by the middle of the match, and
  // holes of one level never swallow each other.
  static constexpr float ReturnsUpTo = 3;
  static constexpr float ReturnDelay = 20;

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Back in the city as a free building, on the buildings' layer, held by
  // no hole and listed again.
  void BackInTheCity();

 private:
  friend class SceneTools;
  void SwitchShadowsOffForGood();
  void Pull(const CityHole& hole, float dt);
  void ComeBack();
  bool registered_ = false;  // listed in SceneTools::Buildings
  bool settle_ = false;      // put the body to sleep on the next update
};

}  // namespace sinkhole
