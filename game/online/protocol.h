#pragma once

// What a client and the match server agree on before the first byte: the
// protocol's version, its message ids, the rates and the bounds every
// decoder holds a peer to.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sinkhole::online {

// Raised with every change to a message. Hello and Refused keep their layout
// in every version, so that any two builds can at least tell each other which
// version they speak.
inline constexpr uint16_t kProtocolVersion = 1;

// Where a server listens and a client looks when nothing else is said.
inline constexpr const char* kDefaultAddress = "127.0.0.1";
inline constexpr uint16_t kDefaultPort = 7447;

// The rules step 60 times a second on both sides; a snapshot goes out every
// third tick, 20 a second (bench/online shows what other rates would cost).
inline constexpr int kTickRate = 60;
inline constexpr int kTicksPerSnapshot = 3;

enum class MesgId : int16_t {
  Hello = 1,
  HelloOk = 2,
  Refused = 3,
  Join = 4,
  Joined = 5,
  Input = 6,
  Snapshot = 7,
  Ack = 8,
  Event = 9,
  Result = 10,
  Ping = 11,
  Pong = 12,
  Bye = 13,
};

// The kinds of match a server runs; solo is played offline only.
enum class MatchKind : uint8_t { Classic = 1, Royale = 2 };

std::optional<MatchKind> ParseMatchKind(std::string_view name);
const char* NameOf(MatchKind kind);
// Holes in a match of the kind, people and bots together.
int SeatsOf(MatchKind kind);

// ---- bounds ----

inline constexpr int kMaxSeats = 20;
inline constexpr int kMaxLevel = 20;
// A name is at most 16 characters (48 bytes of UTF-8), with no control characters.
inline constexpr int kMaxNameChars = 16;
inline constexpr int kMaxNameBytes = 48;
// A client's build, as its About box would show it: printable ASCII.
inline constexpr int kMaxBuildBytes = 32;
inline constexpr int kMaxTextBytes = 200;
inline constexpr int kMaxInputSamples = 8;
// Building ids run below this; a snapshot lists at most this many ids, so
// that one with every building of the city down still fits a packet.
inline constexpr int kBuildingIdLimit = 8192;

// Positions travel in 1/64 of a unit over the arena's −125…125.
inline constexpr float kArenaHalfSize = 125;
inline constexpr int kPositionScale = 64;
inline constexpr int kMaxPositionSteps = 125 * kPositionScale;

// The stick: its direction in 1024 steps of a turn, its strength in 64 steps.
inline constexpr int kAngleSteps = 1024;
inline constexpr int kStrengthSteps = 63;

// No message a client sends comes near this; a header that declares more is
// refused before its body is read.
inline constexpr int32_t kMaxClientMessage = 256;

}  // namespace sinkhole::online
