#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class MeshRenderer;
class Transform;
class SceneObject;
}  // namespace engine

namespace sinkhole {

// On a camera whose parent is the player: fades the scenery between the
// camera and the player (and what touches the camera's own trigger box) to
// see-through, and restores it once it is out of the way.
class SCameraTransparent final : public engine::Component {
 public:
  engine::Color color{112 / 255.0f, 124 / 255.0f, 174 / 255.0f, 61 / 255.0f};
  float DistancePercent = 95;
  engine::Vec3 RayOffset{0, 0, 0};
  // Shader names; empty ones are looked up when the component is created.
  std::string TranShader;
  std::string OrginShader;
  // In place of the fade: what is in the way keeps its look and is cut open
  // in a round window about the player, WindowRadius wide (world units).
  bool CutWindow = false;
  float WindowRadius = 0;

  void OnCreate() override;
  void OnStart() override;
  void Update() override;
  // Everything faded gets its own look back.
  void OnDisable() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Fades (alpha) or restores every mesh renderer in `t` and below. A
  // restored renderer gets back the colour and shader it had before it was
  // faded: blocks carry their colour in the material, so a plain white would
  // repaint them.
  void SetAlpha(engine::SceneObject& t, bool alpha);

  const std::vector<engine::Ref<engine::MeshRenderer>>& lastRends() const { return _lastRends; }

 private:
  engine::Transform* _transform = nullptr;
  engine::Ref<engine::SceneObject> _player;
  std::vector<engine::Ref<engine::MeshRenderer>> _currentRends;
  std::vector<engine::Ref<engine::MeshRenderer>> _lastRends;
  struct Faded {
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Color color;
    std::string shader;
  };
  std::vector<Faded> _faded;
};

}  // namespace sinkhole
