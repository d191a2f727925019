#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

class GKBuilding;

// Turns a level number into a track: the number in swallowable digit
// blocks, one to three segments from the three pools, a signboard after
// each, the finish line, and the level's colours.
class GKMapTool final : public engine::Component {
 public:
  std::vector<engine::Ref<GKBuilding>> Buindlings;
  // The track pieces of the level last laid out that could not be loaded
  // (a damaged bundle): such a track is not played.
  std::vector<std::string> MissingPieces;
  engine::Ref<engine::SceneObject> TrLevel, TrBuildings, TrPaizis, TrEndPoint, TrPlane;
  std::vector<engine::Color> TerrainColors;
  std::vector<engine::Color> ImgColors;
  // The two side images: the coloured component (an image or a renderer) of
  // the objects the map template names.
  engine::Ref<engine::SceneObject> LeftObject, RightObject;
  engine::Ref<engine::Component> LeftImg, RightImg;

  static inline float Progress = 0;
  static inline int MaxScore = 0;
  static inline int PaiziCount = 0;

  void OnCreate() override;
  void Update() override;

  void SetLevel(int level);
  void LoadMap(int level);
  int LoadBuindings(engine::SceneObject* tr, bool isScore);
  void AddPaizi(engine::SceneObject* segment, int index);
  void AddBuilding(engine::SceneObject* tr);

  // Template indexes of the three pools for a level (0: none), as LoadMap picks them.
  struct Pools {
    int simple = 0, middle = 0, big = 0;
  };
  static Pools PoolsFor(int level);

 private:
  engine::SceneObject* LoadSegment(const std::string& path, const engine::Vec3* position);
  engine::SceneObject* Place(const std::string& path, engine::SceneObject* parent);
};

}  // namespace sinkhole
