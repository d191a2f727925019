#pragma once

// The seam between the match server and the rules of a match: a match
// process runs one MatchHost, stepped by its MatchRunner at the tick rate.
// The arena's rules implement it once the game's rules link without its
// screens; the tests host a small match of dots through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/online/messages.h"
#include "game/online/world_state.h"

namespace sinkhole::server {

// A person the front seated, in the order they joined: person i holds seat i.
struct PersonSeat {
  std::string name;
  int16_t skin = 0;
  bool operator==(const PersonSeat&) const = default;
};

// What the front tells a match process about its match.
struct MatchSetup {
  uint32_t matchId = 0;
  online::MatchKind kind = online::MatchKind::Classic;
  std::vector<PersonSeat> people;
  bool operator==(const MatchSetup&) const = default;
};

// What the host tells every client as it joins.
struct MatchPlan {
  std::vector<online::Seat> seats;  // the people's first, then the bots' that fill the rest
  uint32_t lengthMs = 0;
  uint32_t citySeed = 0;
  uint32_t contentVersion = 0;
};

class MatchHost {
 public:
  virtual ~MatchHost() = default;

  virtual MatchPlan Plan() const = 0;
  // One tick of the rules. `sticks` holds one stick per seat; a person's is
  // what their input says for this tick, and a bot's (or a seat whose person
  // left) is meaningless: the host steers those itself. What the feed should
  // tell goes into `events` (the runner stamps their tick).
  virtual void Step(std::span<const online::Stick> sticks, std::vector<online::Event>& events) = 0;
  // The match as every client is told it (the runner stamps the tick).
  virtual online::WorldState State() const = 0;
  // Why the match has ended, once it has.
  virtual std::optional<online::ResultReason> Over() const = 0;
  // The server stops: the match ends now, and Ranking() is its result.
  virtual void Finish() = 0;
  // The final ranking once the match is over: places, scores and the coins each pays.
  virtual std::vector<online::Placing> Ranking() const = 0;
  // The person of `seat` went; their hole plays on by itself.
  virtual void SeatLeft(int seat) = 0;
};

using HostFactory = std::function<std::unique_ptr<MatchHost>(const MatchSetup&)>;

}  // namespace sinkhole::server
