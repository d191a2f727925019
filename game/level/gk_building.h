#pragma once

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace sinkhole {

// A scoring block of the track: pulled down into the level hole when it
// comes within the hole's radius, one point once it has fallen deep enough.
class GKBuilding final : public engine::Component {
 public:
  // Only blocks with this tag score; others (the level's number) just fall in.
  static constexpr const char* kScoringTag = "Building";

  engine::Ref<engine::Rigidbody> Rigbody;
  bool IsEated = false;

  void OnCreate() override;
  void Update() override;
  bool Scores() const;
};

// A group of variable blocks: picks one variant for all its cells, drawn
// anew once a pool's templates are reused for higher levels.
class CubParent final : public engine::Component {
 public:
  int Count = 5;
  int PType = 1;  // pool: 1 simple, 2 middle, 3 big
  static inline int _histroyCount = 0;
  void OnStart() override;
};

// A variable block: shows the variant its group chose in place of its own mesh.
class CubeCell final : public engine::Component {
 public:
  int Count = 5;
  void OnStart() override;
};

}  // namespace sinkhole
