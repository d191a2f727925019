#pragma once

#include <concepts>
#include <functional>
#include <memory>

#include "framework/ai/behavior.h"

namespace vorn {

// Drives a tree for its owner, who calls Tick once per frame: the root is
// ticked until it finishes, and on the tick after that the completion
// callback runs, once per finish.
class BehaviorTreeBuilder {
 public:
  BehaviorTreeBuilder() = default;
  explicit BehaviorTreeBuilder(std::unique_ptr<Behavior> root) { SetRoot(std::move(root)); }
  BehaviorTreeBuilder(const BehaviorTreeBuilder&) = delete;
  BehaviorTreeBuilder& operator=(const BehaviorTreeBuilder&) = delete;

  // Called on the tick after the root finished; it may set a new root.
  std::function<void()> TerminatedCallback;
  // The game's copy of the library also writes a debug line when a tree finishes.
  bool LogFinish = false;

  Behavior* Root() const { return _root.get(); }

  // Replaces the root and returns it; the new root starts afresh on the next
  // tick. Safe from inside the old root's own tick: the old tree is freed once
  // that tick has returned.
  template <std::derived_from<Behavior> T>
  T* SetRoot(std::unique_ptr<T> root) {
    T* raw = root.get();
    ReplaceRoot(std::move(root));
    return raw;
  }

  // Errors of the tree (an empty composite's std::out_of_range) reach the caller.
  void Tick();

 private:
  void ReplaceRoot(std::unique_ptr<Behavior> root);

  std::unique_ptr<Behavior> _root;
  std::unique_ptr<Behavior> _retired;  // a root replaced while it was being ticked
  bool _isLog = false;                 // the root has run since it last finished
  bool _ticking = false;
};

}  // namespace vorn
