/*
 * Holds a bounded run of world states in ascending tick order, so that one can be found by its
 * tick with a binary search.
 */
#include "game/online/baselines.h"

#include <algorithm>

namespace sinkhole::online {

Baselines::Baselines(size_t capacity) : capacity_(std::max<size_t>(1, capacity)) {}

void Baselines::Keep(WorldState state) {
  // An equal tick is dropped too: Find needs strictly ascending ticks.
  if (!states_.empty() && state.tick <= states_.back().tick) return;
  states_.push_back(std::move(state));
  if (states_.size() > capacity_) states_.pop_front();
}

const WorldState* Baselines::Find(int32_t tick) const {
  const auto it = std::lower_bound(states_.begin(), states_.end(), tick,
                                   [](const WorldState& s, int32_t t) { return s.tick < t; });
  return it != states_.end() && it->tick == tick ? &*it : nullptr;
}

const WorldState* Baselines::Latest() const { return states_.empty() ? nullptr : &states_.back(); }

}  // namespace sinkhole::online
