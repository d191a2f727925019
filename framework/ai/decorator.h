#pragma once

#include <memory>

#include "framework/ai/behavior.h"

namespace vorn {

// A node that wraps one child it owns.
class Decorator : public Behavior {
 public:
  explicit Decorator(std::unique_ptr<Behavior> child) : _child(std::move(child)) {}

  Behavior* Child() const { return _child.get(); }

  void Release() override { _child.reset(); }

 protected:
  // The child; std::out_of_range when there is none, as with a composite without children.
  Behavior& ChildNode() const;

 private:
  std::unique_ptr<Behavior> _child;
};

// Runs its child to success `limit` times, restarting it within the same tick
// when it succeeds at once. A failure (or an INVALID report) ends the repeat.
class Repeat : public Decorator {
 public:
  // std::invalid_argument when `limit` is below 1: such a repeat could never finish.
  Repeat(std::unique_ptr<Behavior> child, int limit);

  int Limit() const { return _limit; }
  int Count() const { return _count; }

  void OnInitialize() override { _count = 0; }
  Status Update() override;

 private:
  int _limit;
  int _count = 0;
};

}  // namespace vorn
