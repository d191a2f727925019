#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "game/online/world_state.h"

namespace sinkhole::online {

// The latest states of a match by tick: the server's, to make each client's
// snapshot against the one it acknowledged; a client's, to read each
// snapshot against the state it was made from. The oldest go first.
class Baselines {
 public:
  explicit Baselines(size_t capacity);

  // Ticks only grow: a state older than the latest is not kept.
  void Keep(WorldState state);
  const WorldState* Find(int32_t tick) const;
  const WorldState* Latest() const;
  size_t Size() const { return states_.size(); }

 private:
  size_t capacity_;
  std::deque<WorldState> states_;
};

}  // namespace sinkhole::online
