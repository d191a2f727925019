#pragma once

#include <deque>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace vorn {

// The on-screen log viewer: the last lines of the engine log in a label over
// the game, for players and testers without a console.
class ScreenLog final : public engine::Component {
 public:
  static constexpr size_t kLines = 24;
  engine::Ref<engine::Text> Label;

  void OnEnable() override;
  void OnDisable() override;
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  void Add(std::string_view line);
  std::deque<std::string> lines_;
  int sink_ = 0;
};

// Registers the framework core's component types with the template registry.
void RegisterCoreComponents();

}  // namespace vorn
