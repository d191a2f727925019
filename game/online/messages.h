#pragma once

// The messages of a match online, as values. Each travels as one framework
// packet of its own id (codec.h); what a field holds on the wire is said here.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "game/online/protocol.h"

namespace sinkhole::online {

// ---- the handshake ----

// The first message of a connection. Its layout never changes: a server of
// any version reads the version and answers it.
struct Hello {
  uint16_t version = kProtocolVersion;
  std::string build;  // the client's build, for the server's log
  std::string name;   // the player's name as others see it
  int16_t skin = 0;   // the skin id of the player's hole
  bool operator==(const Hello&) const = default;
};

struct HelloOk {
  uint16_t version = kProtocolVersion;
  std::string build;  // the server's build
  uint8_t tickRate = kTickRate;
  uint8_t ticksPerSnapshot = kTicksPerSnapshot;
  bool operator==(const HelloOk&) const = default;
};

enum class RefusedReason : uint8_t {
  Version = 1,             // another protocol version
  Full = 2,                // the server holds as many players as it takes
  TooManyFromAddress = 3,  // too many connections from the client's address
  NoMatches = 4,           // the server hosts no match of that kind
};

// The answer to a Hello the server does not take (the connection then
// closes), or to a Join it cannot serve (the client may ask for another
// kind). Like Hello, its layout never changes.
struct Refused {
  RefusedReason reason = RefusedReason::Version;
  uint16_t serverVersion = kProtocolVersion;
  std::string text;  // for the player, in English; a client may say it in its own words from the reason
  bool operator==(const Refused&) const = default;
};

// ---- into a match ----

struct Join {
  MatchKind kind = MatchKind::Classic;
  bool operator==(const Join&) const = default;
};

struct Seat {
  std::string name;
  int16_t skin = 0;
  uint8_t level = 1;
  bool operator==(const Seat&) const = default;
};

struct Joined {
  uint32_t matchId = 0;
  MatchKind kind = MatchKind::Classic;
  uint8_t seat = 0;             // the receiver's own
  std::vector<Seat> seats;      // every hole of the match, people and bots alike
  uint32_t lengthMs = 0;        // how long the match lasts
  uint32_t citySeed = 0;        // spawn node and whatever else the city draws
  uint32_t contentVersion = 0;  // of the city's template, so both sides know they load the same city
  bool operator==(const Joined&) const = default;
};

// ---- play ----

// The stick of one tick, quantised: its direction in steps of a turn
// counterclockwise from +x, its strength from 0 (at rest) to kStrengthSteps.
struct Stick {
  uint16_t angle = 0;
  uint8_t strength = 0;
  bool operator==(const Stick&) const = default;
};

// Sticks of consecutive ticks: sample i is input number firstSeq + i, taken at
// the client's tick firstTick + i. A sender may repeat samples already sent;
// the server applies each number once, in order, one a tick.
struct Input {
  int32_t firstSeq = 1;
  int32_t firstTick = 0;
  std::vector<Stick> sticks;
  int32_t ackTick = 0;  // the latest snapshot the client has (0: none), as Ack says it
  bool operator==(const Input&) const = default;
};

// One hole as a snapshot tells it: only the fields named in `fields` are
// carried (the rest read 0); alive and crown are always carried.
struct HoleDelta {
  enum Field : uint8_t { kPosition = 1, kLevel = 2, kScore = 4, kAll = 7 };
  uint8_t seat = 0;
  uint8_t fields = 0;
  int16_t x = 0;  // in 1/kPositionScale units
  int16_t z = 0;
  uint8_t level = 0;
  int32_t score = 0;
  bool alive = true;
  bool crown = false;
  bool operator==(const HoleDelta&) const = default;
};

// The match at one server tick, as a change from the snapshot of `baseTick`
// that the client acknowledged (0: none, and this one is whole).
struct Snapshot {
  int32_t tick = 0;
  int32_t baseTick = 0;
  int32_t lastInput = 0;           // the last input number the server applied for this client
  uint16_t clock = 0;              // tenths of a second left in the match
  std::vector<HoleDelta> holes;    // those that changed, by seat
  std::vector<uint16_t> fallen;    // buildings swallowed since the base, ascending
  std::vector<uint16_t> restored;  // buildings back since the base, ascending
  bool operator==(const Snapshot&) const = default;
};

struct Ack {
  int32_t tick = 0;  // the latest snapshot the client has
  bool operator==(const Ack&) const = default;
};

enum class EventKind : uint8_t { Swallow = 1, LevelUp = 2 };

// What the feed tells. Swallow: `seat` swallowed `prey`, who is out of the
// match when `out` (a royale) or comes back. LevelUp: `seat` reached `level`.
struct Event {
  int32_t tick = 0;
  EventKind kind = EventKind::Swallow;
  uint8_t seat = 0;
  uint8_t prey = 0;
  bool out = false;
  uint8_t level = 0;
  bool operator==(const Event&) const = default;
};

enum class ResultReason : uint8_t { TimeUp = 1, LastStanding = 2, ServerStopping = 3 };

struct Placing {
  uint8_t place = 1;
  uint8_t seat = 0;
  std::string name;
  int32_t score = 0;
  uint8_t level = 1;
  uint16_t kills = 0;
  uint16_t coins = 0;  // what the server pays this place
  bool operator==(const Placing&) const = default;
};

struct Result {
  uint32_t matchId = 0;
  ResultReason reason = ResultReason::TimeUp;
  std::vector<Placing> ranking;  // by place
  bool operator==(const Result&) const = default;
};

// The round trip: the server echoes the client's own clock reading.
struct Ping {
  int64_t sentAt = 0;
  bool operator==(const Ping&) const = default;
};
struct Pong {
  int64_t sentAt = 0;
  bool operator==(const Pong&) const = default;
};

enum class ByeReason : uint8_t {
  Leaving = 1,         // the client goes
  ServerStopping = 2,  // the server shuts down
  ProtocolError = 3,   // a malformed, oversized or out-of-order message
  TooSlow = 4,         // the client cannot take what its match sends
  Flood = 5,           // more messages than a client sends
  Timeout = 6,         // no hello in time, or silence
  MatchFailed = 7,     // the match stopped before its result
};

struct Bye {
  ByeReason reason = ByeReason::Leaving;
  std::string text;
  bool operator==(const Bye&) const = default;
};

// What each side may receive.
using ClientMessage = std::variant<Hello, Join, Input, Ack, Ping, Bye>;
using ServerMessage = std::variant<HelloOk, Refused, Joined, Snapshot, Event, Result, Pong, Bye>;

}  // namespace sinkhole::online
