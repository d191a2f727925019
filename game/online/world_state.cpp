/*
 * Takes the difference of two world states and puts it together again. MakeSnapshot compares the
 * holes seat by seat and the lists of fallen buildings as sets; ApplySnapshot checks that the
 * snapshot fits the state it is given, then lays the changes over a copy of it. Both rely on the
 * building lists being in ascending order, which the standard set algorithms need. A base tick of
 * 0 marks a snapshot that stands on its own.
 */
#include "game/online/world_state.h"

#include <algorithm>
#include <iterator>

namespace sinkhole::online {
namespace {

// The flags alive and crown travel in each delta without a field bit. With no `before`, position,
// level and score are all marked, as ApplySnapshot demands of a hole in a whole snapshot.
HoleDelta DeltaOf(uint8_t seat, const HoleState& now, const HoleState* before) {
  HoleDelta d;
  d.seat = seat;
  d.alive = now.alive;
  d.crown = now.crown;
  if (!before || now.x != before->x || now.z != before->z) {
    d.fields |= HoleDelta::kPosition;
    d.x = now.x;
    d.z = now.z;
  }
  if (!before || now.level != before->level) {
    d.fields |= HoleDelta::kLevel;
    d.level = now.level;
  }
  if (!before || now.score != before->score) {
    d.fields |= HoleDelta::kScore;
    d.score = now.score;
  }
  return d;
}

void Apply(const HoleDelta& d, HoleState& h) {
  h.alive = d.alive;
  h.crown = d.crown;
  if (d.fields & HoleDelta::kPosition) {
    h.x = d.x;
    h.z = d.z;
  }
  if (d.fields & HoleDelta::kLevel) h.level = d.level;
  if (d.fields & HoleDelta::kScore) h.score = d.score;
}

// What is in `a` and not in `b`, still ascending. Both lists must be sorted alike.
std::vector<uint16_t> Minus(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  std::vector<uint16_t> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

bool Includes(const std::vector<uint16_t>& all, const std::vector<uint16_t>& some) {
  return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

}  // namespace

Snapshot MakeSnapshot(const WorldState& now, const WorldState* base, int32_t lastInput) {
  // A base of another match's shape cannot be built on: the client then gets it whole.
  if (base && (base->holes.size() != now.holes.size() || base->tick >= now.tick || base->tick <= 0)) {
    base = nullptr;
  }
  Snapshot s;
  s.tick = now.tick;
  s.baseTick = base ? base->tick : 0;
  s.lastInput = lastInput;
  s.clock = now.clock;
  for (size_t seat = 0; seat < now.holes.size(); ++seat) {
    const HoleState* before = base ? &base->holes[seat] : nullptr;
    // An unchanged hole is left out, so the seat in the delta, not its place in the list, tells
    // whose it is.
    if (before && *before == now.holes[seat]) continue;
    s.holes.push_back(DeltaOf(static_cast<uint8_t>(seat), now.holes[seat], before));
  }
  if (base) {
    // With {2, 5} down in the base and {5, 9} down now, 9 has fallen and 2 is restored.
    s.fallen = Minus(now.down, base->down);
    s.restored = Minus(base->down, now.down);
  } else {
    s.fallen = now.down;
  }
  return s;
}

std::optional<WorldState> ApplySnapshot(const Snapshot& snapshot, const WorldState* base,
                                        std::string& error) {
  WorldState out;
  out.tick = snapshot.tick;
  out.clock = snapshot.clock;
  if (snapshot.baseTick == 0) {
    for (size_t i = 0; i < snapshot.holes.size(); ++i) {
      // Each hole is appended in turn, so the seats must run 0, 1, 2 without a gap and bring their
      // full set of fields: there is no base to fill in the rest.
      if (snapshot.holes[i].seat != i || snapshot.holes[i].fields != HoleDelta::kAll) {
        error = "a whole snapshot that leaves out a hole";
        return std::nullopt;
      }
      Apply(snapshot.holes[i], out.holes.emplace_back());
    }
    out.down = snapshot.fallen;
    return out;
  }
  if (!base || base->tick != snapshot.baseTick) {
    error = "a snapshot made against a state this client does not hold";
    return std::nullopt;
  }
  out.holes = base->holes;
  for (const HoleDelta& d : snapshot.holes) {
    if (d.seat >= out.holes.size()) {
      error = "a snapshot of a seat the match does not have";
      return std::nullopt;
    }
    Apply(d, out.holes[d.seat]);
  }
  // Every building that fell was up in the base, and every one back was down.
  const bool fellFromUp = Minus(snapshot.fallen, base->down).size() == snapshot.fallen.size();
  if (!fellFromUp || !Includes(base->down, snapshot.restored)) {
    error = "buildings that fell or came back twice";
    return std::nullopt;
  }
  // The union keeps the order ascending, which the Minus after it needs: {9} joined to {2, 5} is
  // {2, 5, 9}, and without the restored 2 it is {5, 9}.
  std::set_union(snapshot.fallen.begin(), snapshot.fallen.end(), base->down.begin(), base->down.end(),
                 std::back_inserter(out.down));
  out.down = Minus(out.down, snapshot.restored);
  return out;
}

}  // namespace sinkhole::online
