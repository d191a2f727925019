/*
 * Decides which children of a composite are ticked, resumed or aborted, and protects the child
 * list meanwhile. Selector and Sequence keep their index between ticks, so a running child is
 * resumed; ActiveSelector starts over from index 0, and Parallel loops over the list. Updates hold
 * a WalkGuard, which makes list changes throw.
 */
#include "framework/ai/composite.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorn {

std::unique_ptr<Behavior> Composite::RemoveChild(const Behavior* child) {
  RefuseWhileWalking();
  const auto it = std::find_if(_children.begin(), _children.end(),
                               [child](const std::unique_ptr<Behavior>& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  // Ownership is taken out before the erase, which would otherwise destroy the child.
  std::unique_ptr<Behavior> removed = std::move(*it);
  _children.erase(it);
  return removed;
}

void Composite::ClearChild() {
  RefuseWhileWalking();
  _children.clear();
}

Behavior& Composite::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) {
    throw std::out_of_range("behaviour node has no child at index " + std::to_string(index) + " of " +
                            std::to_string(ChildCount()));
  }
  return *_children[static_cast<size_t>(index)];
}

void Composite::InsertChild(size_t position, std::unique_ptr<Behavior> child) {
  if (!child) return;
  RefuseWhileWalking();
  _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(std::min(position, _children.size())),
                   std::move(child));
}

void Composite::RefuseWhileWalking() const {
  if (_walking) throw std::logic_error("behaviour node children cannot change while it is being ticked");
}

Status Selector::Update() {
  const WalkGuard guard(*this);
  while (true) {
    const Status status = ChildAt(_currentIndex).Tick();
    // Only FAILURE moves on to the next child; INVALID and ABORTED are passed up like a success.
    if (status != Status::FAILURE) return status;
    if (++_currentIndex >= ChildCount()) return Status::FAILURE;
  }
}

Status ActiveSelector::Update() {
  // Selector::Update takes a guard of its own, which restores the value it found; this outer one
  // keeps the list locked during the Abort below.
  const WalkGuard guard(*this);
  const int previous = _currentIndex;
  _currentIndex = 0;
  const Status result = Selector::Update();
  // If child 1 was current and child 0 now reports RUNNING, child 1 is aborted. The range test
  // matters because removing children between ticks leaves the index unchanged.
  if (previous >= 0 && previous < ChildCount() && previous != _currentIndex) ChildAt(previous).Abort();
  return result;
}

Status Sequence::Update() {
  const WalkGuard guard(*this);
  while (true) {
    const Status status = ChildAt(_currentIndex).Tick();
    if (status != Status::SUSCCESS) return status;
    if (++_currentIndex >= ChildCount()) return Status::SUSCCESS;
  }
}

Status Parallel::Update() {
  const WalkGuard guard(*this);
  int successes = 0;
  int failures = 0;
  for (const auto& child : Children()) {
    // A finished child keeps its status and is counted again without a tick.
    if (!child->IsTerminated()) child->Tick();
    if (child->NowStatus() == Status::FAILURE) {
      if (_failurePlicy == Policy::RequireOne) return Status::FAILURE;
      ++failures;
    } else if (child->NowStatus() == Status::SUSCCESS) {
      if (_successPlicy == Policy::RequireOne) return Status::SUSCCESS;
      ++successes;
    }
  }
  if (_failurePlicy == Policy::RequireAll && failures == ChildCount()) return Status::FAILURE;
  if (_successPlicy == Policy::RequireAll && successes == ChildCount()) return Status::SUSCCESS;
  // With RequireAll for both policies, two successes and one running child end up here.
  return Status::FAILURE;
}

void Parallel::OnTerminate(Status status) {
  Behavior::OnTerminate(status);
  const WalkGuard guard(*this);
  for (const auto& child : Children()) {
    if (child->IsRunning()) child->Abort();
  }
}

}  // namespace vorn
