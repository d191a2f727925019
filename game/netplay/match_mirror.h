#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/online/messages.h"
#include "game/online/world_state.h"

namespace sinkhole {

class BaseBuilding;
class BaseHole;

// The client's copy of a match the server plays: the same holes in the same
// city, set up from the match's seats and seed through the arena's own
// director, but moved and judged by nothing here. Every hole goes where the
// server's states put it, grows as they say and falls as the feed tells; a
// building goes when the server says it went. The screens, the bot and the
// report read it as they read a match played offline.
class MatchMirror {
 public:
  // Begins the match of `joined` in the loaded city; false when its holes
  // did not all load.
  bool Begin(const online::Joined& joined);

  // The feed's events, as they come.
  void Tell(const online::Event& event);
  // A state of the match: where the holes are, how big, what is down.
  void Show(const online::WorldState& state);

  // The hole of `seat`, or none.
  BaseHole* Hole(int seat) const;
  int Seats() const { return static_cast<int>(holes_.size()); }
  int OwnSeat() const { return ownSeat_; }

 private:
  void GrowTo(BaseHole& hole, int level);
  void ShowCity(const std::vector<uint16_t>& down);

  std::vector<engine::Ref<BaseHole>> holes_;     // by seat
  std::vector<engine::Ref<BaseBuilding>> city_;  // by building id
  std::vector<uint16_t> down_;
  int ownSeat_ = 0;
};

}  // namespace sinkhole
