/*
 * Builds the behaviour tree for one character and ticks it once per Update. A task is a Sequence
 * of three stages: reach the giver and wait, repeat the search and strike round, then return to
 * the giver and wait. When the builder reports a finished root, BuildTree picks the next task and
 * installs a new tree, which keeps the loop going. Until OnStart has found a character there is no
 * builder, and Update does nothing.
 */
#include "framework/ai/ai_controller.h"

#include <exception>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/ai/ai_leaves.h"
#include "framework/ai/composite.h"
#include "framework/ai/decorator.h"
#include "framework/core/log.h"

namespace vorn {

namespace {
// The limit given to Repeat: how many rounds of search, reach and one strike must succeed per
// task.
constexpr int kEnemiesPerTask = 3;

template <class T, class... Args>
std::unique_ptr<T> Node(IController* owner, Args&&... args) {
  auto node = std::make_unique<T>(std::forward<Args>(args)...);
  // Composites do not hand their controller down to children, so each node gets it here; a leaf
  // without it fails.
  node->SetController(owner);
  return node;
}

template <class... Steps>
std::unique_ptr<Sequence> StepsOf(IController* owner, std::unique_ptr<Steps>... steps) {
  auto sequence = Node<Sequence>(owner);
  (sequence->AddChild(std::move(steps)), ...);
  return sequence;
}

// Does the work once the character is there, and walks meanwhile; checked
// afresh every frame, so walking resumes when the destination moves away.
std::unique_ptr<ActiveSelector> WorkOrWalk(IController* owner, std::unique_ptr<Sequence> work) {
  auto selector = Node<ActiveSelector>(owner);
  selector->AddChild(std::move(work));
  // MoveAction reports RUNNING, which holds the root Sequence at this stage until the work branch
  // succeeds.
  selector->AddChild(Node<MoveAction>(owner));
  return selector;
}
}  // namespace

void AiController::OnStart() {
  _character = object().GetComponent<AiCharacter>();
  if (_character.isNull()) {
    Log::Error("AiController on ", object().name(), " has no AiCharacter to drive");
    return;
  }
  _builder = std::make_unique<BehaviorTreeBuilder>();
  _builder->LogFinish = true;
  _builder->TerminatedCallback = [this] { BuildTree(); };
  // The callback runs only after a root has finished, so the first tree has to be built directly.
  BuildTree();
}

void AiController::Update() {
  if (!_builder || !Character()) return;
  try {
    _builder->Tick();
  } catch (const std::exception& error) {
    // The frame must go on; a broken tree stops this character only.
    Log::Except("AiController on ", object().name(), " stopped: ", error.what());
    _builder.reset();
  }
}

AiCharacter* AiController::Character() const { return _character.isNull() ? nullptr : _character.get(); }

double AiController::Now() const { return object().world().time().time; }

void AiController::BuildTree() {
  Log::Warning(" --- 接取任务AI --- ");
  if (AiCharacter* character = Character()) character->PickTask();
  IController* owner = this;
  auto root = Node<Sequence>(owner);
  root->AddChild(WorkOrWalk(owner, StepsOf(owner, Node<InRangeCondition>(owner), Node<TaskAction>(owner))));
  root->AddChild(
      Node<Repeat>(owner,
                   WorkOrWalk(owner, StepsOf(owner, Node<SearchEnemyAction>(owner),
                                             Node<InRangeCondition>(owner), Node<AttackAction>(owner))),
                   kEnemiesPerTask));
  // FinishTaskAction comes first because it turns the heading back to the giver; otherwise the
  // range test would still measure against the last enemy.
  root->AddChild(WorkOrWalk(owner, StepsOf(owner, Node<FinishTaskAction>(owner),
                                           Node<InRangeCondition>(owner), Node<TaskAction>(owner))));
  _builder->SetRoot(std::move(root));
  ++_buildCount;
}

}  // namespace vorn
