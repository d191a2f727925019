#pragma once

#include <string>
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
  // did not all load. Names are shown as the players typed them, never as
  // markup of the game's labels.
  bool Begin(const online::Joined& joined);

  // The feed's events, as they come.
  void Tell(const online::Event& event);
  // A new state of the match, come at `now` (seconds of the client's
  // clock): how big the holes are, who is in, what is down, and where the
  // holes were.
  void Show(const online::WorldState& state, double now);
  // Puts every other hole where it was kInterpolationDelay before `now`,
  // between the two states around then, so that rivals move smoothly
  // whatever the jitter. The player's own hole is the run's to place.
  void Place(double now);
  // Where the server last put the player's own hole.
  engine::Vec3 OwnServerPosition() const { return ownAt_; }

  // Two snapshots' worth, and some jitter: a rival is shown this far behind.
  static constexpr double kInterpolationDelay = 0.1;

  // The hole of `seat`, or none.
  BaseHole* Hole(int seat) const;
  int Seats() const { return static_cast<int>(holes_.size()); }
  int OwnSeat() const { return ownSeat_; }

 private:
  void GrowTo(BaseHole& hole, int level);
  void ShowCity(const std::vector<uint16_t>& down);

  std::vector<engine::Ref<BaseHole>> holes_;     // by seat
  std::vector<engine::Ref<BaseBuilding>> city_;  // by building id
  struct Sample {
    double at = 0;
    std::vector<engine::Vec3> positions;  // by seat
  };
  std::vector<uint16_t> down_;
  std::vector<Sample> samples_;  // the latest few, oldest first
  engine::Vec3 ownAt_{0, 0, 0};
  int ownSeat_ = 0;
};

}  // namespace sinkhole
