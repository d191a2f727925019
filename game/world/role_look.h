#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

// Dresses a person from its template's palettes when it is created: each
// group of parts (shirt, trousers, skin, hair) gets one colour drawn from its
// own list, so that a crowd made from one template looks like many people.
class RoleLook final : public engine::Component {
 public:
  struct Group {
    std::vector<std::string> parts;  // paths below this object
    std::vector<engine::Color> colors;
  };
  std::vector<Group> Groups;

  void OnCreate() override;
};

}  // namespace sinkhole
