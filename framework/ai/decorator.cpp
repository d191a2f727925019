/*
 * Supplies the checked access to a decorator's child and the loop that repeats it.
 */
#include "framework/ai/decorator.h"

#include <stdexcept>
#include <string>

namespace vorn {

Behavior& Decorator::ChildNode() const {
  if (!_child) throw std::out_of_range("behaviour decorator has no child");
  return *_child;
}

Repeat::Repeat(std::unique_ptr<Behavior> child, int limit) : Decorator(std::move(child)), _limit(limit) {
  if (limit < 1) throw std::invalid_argument("repeat limit must be at least 1, got " + std::to_string(limit));
}

Status Repeat::Update() {
  Behavior& child = ChildNode();
  while (true) {
    const Status status = child.Tick();
    if (status == Status::RUNNING || status == Status::INVALID || status == Status::FAILURE) return status;
    // SUSCCESS or ABORTED both count as one round done.
    if (++_count >= _limit) return Status::SUSCCESS;
    child.Reset();
  }
}

}  // namespace vorn
