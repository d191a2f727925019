#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Light;
}

namespace sinkhole {

class BaseBuilding;

// On the city level's root: registers every swallowable object of the
// level (its people and the box colliders of its buildings), and offers the
// arena's spawn nodes and the level's light. The registry is class-wide.
class SceneTools final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> TrBuildings;  // set in the level template
  engine::Ref<engine::SceneObject> TrPeople;

  static inline std::vector<engine::Ref<BaseBuilding>> Buildings;
  static inline int SumScore = 0;
  static inline engine::Ref<engine::SceneObject> TrGenerateNodes;
  static inline engine::Ref<engine::Light> SceneLight;
  static inline engine::Ref<engine::SceneObject> GetSceneObj;

  void OnCreate() override;
  void OnDestroy() override;

  // Registers `tr` if it is active and has a box collider; once only.
  static void AddBuilding(engine::Transform& tr);
  static void AddBuilding(BaseBuilding& building);
  // The registered buildings a hole of opening `size` can take, in registry
  // order; buildings no longer active leave the registry.
  static std::vector<engine::Ref<BaseBuilding>> GetCouldEateBuilding(float size);
  // One of the spawn nodes, at random; the origin (and an error line) when
  // the level has none.
  static engine::Vec3 GetPlayerGeneratePosition();
};

}  // namespace sinkhole
