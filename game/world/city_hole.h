#pragma once

#include "engine/core/component.h"

namespace sinkhole {

// A hole as the city sees it: where its opening is (its transform), how wide
// the opening is, how fast the hole moves (a moving hole reaches a little
// further), how far it has grown, and that what falls in pays it. Every arena
// hole is one (BaseHole). The city knows no more of holes than this, so that
// the holes, whose volumes claim its buildings, can stand on it.
class CityHole : public engine::Component {
 public:
  int RoleLevel = 1;
  float MoveSpeed = 10;
  // The uniform scale of the hole's model: the opening's diameter in world units.
  float HoleRadius = 1.5f;

  virtual void AddScore(int score) = 0;

  // The player's own hole while a match has one; the buildings' shadows
  // follow its growth. The hole registry loads and clears it
  // (PlayerPool::Player()).
  static inline engine::Ref<CityHole> PlayersHole;
};

}  // namespace sinkhole
