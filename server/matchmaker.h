#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "game/online/protocol.h"

namespace sinkhole::server {

// The people waiting for a match, by kind, in the order they asked. A match
// starts once enough wait, or once the first of them has waited long enough;
// bots fill the seats left.
class Matchmaker {
 public:
  using Clock = std::chrono::steady_clock;

  struct Group {
    online::MatchKind kind;
    std::vector<uint64_t> people;  // in the order they asked: their seats
  };

  // `peoplePerMatch` 0: as many as a kind has seats.
  Matchmaker(int peoplePerMatch, Clock::duration fillWait);

  void Queue(uint64_t person, online::MatchKind kind, Clock::time_point now);
  void Leave(uint64_t person);
  // The matches that may start now.
  std::vector<Group> TakeReady(Clock::time_point now);
  // When the next match would start if no one else came; nothing when no one waits.
  std::optional<Clock::time_point> NextStart() const;
  size_t Waiting() const;

 private:
  struct Waiter {
    uint64_t person;
    Clock::time_point since;
  };
  size_t Full(online::MatchKind kind) const;

  int peoplePerMatch_;
  Clock::duration fillWait_;
  std::map<online::MatchKind, std::deque<Waiter>> queues_;
};

}  // namespace sinkhole::server
