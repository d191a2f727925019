#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/ai/ai_character.h"
#include "framework/ai/behavior.h"
#include "framework/ai/behavior_tree_builder.h"

namespace vorn {

// Drives the AiCharacter of its own scene object through an endless loop of
// tasks: take a task, beat three enemies, hand the task in; each finished
// tree is rebuilt with a freshly picked task.
class AiController : public engine::Component, public IController {
 public:
  void OnStart() override;
  void Update() override;

  // The character it drives; null once that is gone.
  AiCharacter* Character() const;
  // Scaled game time in seconds, the clock of the waiting leaves.
  double Now() const;

  const BehaviorTreeBuilder* Builder() const { return _builder.get(); }
  int BuildCount() const { return _buildCount; }

 private:
  void BuildTree();

  std::unique_ptr<BehaviorTreeBuilder> _builder;
  engine::Ref<AiCharacter> _character;
  int _buildCount = 0;
};

}  // namespace vorn
