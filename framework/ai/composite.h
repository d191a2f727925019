#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <vector>

#include "framework/ai/behavior.h"

namespace vorn {

// A node that runs an ordered list of children it owns.
//
// The children cannot change while the composite is inside its own Update
// (a child may be the one that asks): such a change throws std::logic_error
// instead of freeing a node that is still on the stack.
class Composite : public Behavior {
 public:
  using ChildList = std::vector<std::unique_ptr<Behavior>>;

  const ChildList& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }

  // An empty child is ignored (and nullptr returned).
  template <std::derived_from<Behavior> T>
  T* AddChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    InsertChild(_children.size(), std::move(child));
    return raw;
  }
  // Hands the child back to the caller; empty when it is not a child of this node.
  std::unique_ptr<Behavior> RemoveChild(const Behavior* child);
  void ClearChild();

  void Release() override { ClearChild(); }

 protected:
  // The child at `index`; std::out_of_range when there is none, which is
  // how a composite without children fails its tick.
  Behavior& ChildAt(int index) const;
  void InsertChild(size_t position, std::unique_ptr<Behavior> child);

  // Marks the composite as walking its children for the guard's lifetime.
  class WalkGuard {
   public:
    explicit WalkGuard(Composite& owner) : _owner(owner), _was(owner._walking) { owner._walking = true; }
    ~WalkGuard() { _owner._walking = _was; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    Composite& _owner;
    bool _was;
  };

 private:
  void RefuseWhileWalking() const;

  ChildList _children;
  bool _walking = false;
};

// Runs children in order until one does not fail: succeeds with the first
// success, keeps running with a running child, fails when every child failed.
class Selector : public Composite {
 public:
  int CurrentIndex() const { return _currentIndex; }

  void OnInitialize() override { _currentIndex = 0; }
  Status Update() override;

 protected:
  int _currentIndex = 0;
};

// A selector that re-evaluates from its first child on every tick and aborts
// the child that was running when a different one takes over.
class ActiveSelector : public Selector {
 public:
  Status Update() override;
};

// Runs children in order until one does not succeed; several children may
// finish within one tick, a running child ends the tick.
class Sequence : public Composite {
 public:
  int CurrentIndex() const { return _currentIndex; }

  void OnInitialize() override { _currentIndex = 0; }
  Status Update() override;

 protected:
  int _currentIndex = 0;
};

// A sequence of conditions in front of actions.
class Filter : public Sequence {
 public:
  template <std::derived_from<Condition> T>
  T* AddCondition(std::unique_ptr<T> condition) {
    T* raw = condition.get();
    InsertChild(0, std::move(condition));
    return raw;
  }
  template <std::derived_from<Action> T>
  T* AddAction(std::unique_ptr<T> action) {
    return AddChild(std::move(action));
  }
};

// Ticks every unfinished child each tick and decides by its policies. It
// never reports RUNNING: what is neither an overall success nor an overall
// failure counts as FAILURE, and children still running are then aborted.
class Parallel : public Composite {
 public:
  enum class Policy { RequireOne = 0, RequireAll = 1 };

  Parallel(Policy success, Policy failure) : _successPlicy(success), _failurePlicy(failure) {}

  Policy SuccessPlicy() const { return _successPlicy; }
  Policy FailurePlicy() const { return _failurePlicy; }

  Status Update() override;
  void OnTerminate(Status status) override;

 private:
  Policy _successPlicy;
  Policy _failurePlicy;
};

// A parallel node of conditions watched alongside actions.
class Moniter : public Parallel {
 public:
  Moniter() : Parallel(Policy::RequireAll, Policy::RequireAll) {}
  Moniter(Policy success, Policy failure) : Parallel(success, failure) {}

  template <std::derived_from<Condition> T>
  T* AddCondition(std::unique_ptr<T> condition) {
    T* raw = condition.get();
    InsertChild(0, std::move(condition));
    return raw;
  }
  template <std::derived_from<Action> T>
  T* AddAction(std::unique_ptr<T> action) {
    return AddChild(std::move(action));
  }
};

}  // namespace vorn
