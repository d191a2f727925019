/*
 * Turns each match message into one framework packet and back. An encoder writes its fields one
 * after another and the matching decoder takes them in the same order, so the two must change
 * together. The Decode functions put a FieldReader over the bytes, choose a decoder by message id
 * and run it through Take, which decides whether the message is handed out. A decoder need not
 * stop at a bad field: the reader remembers the first failure and yields zero or empty values from
 * then on, and Take drops the half-filled message.
 */
#include "game/online/codec.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "game/online/field_reader.h"

namespace sinkhole::online {
namespace {

using vorn::SWritePacket;

// Both flags share a byte with HoleDelta's field bits: bits 0 to 2 name the fields carried, bits 6
// and 7 are these two, and bits 3 to 5 must be 0.
constexpr uint8_t kAliveBit = 0x40;
constexpr uint8_t kCrownBit = 0x80;

SWritePacket Start(MesgId id) { return SWritePacket(static_cast<int16_t>(id)); }

// The packet writes signed shorts. The cast keeps the bits and U16 casts back when reading: 40000
// goes out as -25536 and returns as 40000.
void WriteU16(SWritePacket& p, uint16_t v) { p.WriteShort(static_cast<int16_t>(v)); }
void WriteU32(SWritePacket& p, uint32_t v) { p.WriteInt(static_cast<int32_t>(v)); }

// Packs the direction into the upper 10 bits and the strength into the lower 6: angle 256 at
// strength 63 becomes 256 * 64 + 63 = 16447. The remainder wraps angle 1024 to 0, and the minimum
// keeps a greater strength from spilling into the angle's bits.
uint16_t StickBits(const Stick& s) {
  return static_cast<uint16_t>(((s.angle % kAngleSteps) << 6) | std::min<int>(s.strength, kStrengthSteps));
}

// An empty text passes, so a build may be empty.
bool IsPrintableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A number of consecutive items from `first` that stays within int32.
bool RunFits(int32_t first, int count) {
  // The subtraction stands on the right so that nothing overflows: with count 8 the highest
  // `first` is 2147483640, whose run ends at 2147483647.
  return count >= 1 && first <= std::numeric_limits<int32_t>::max() - (count - 1);
}

// Both edges count as inside: 125 units are 8000 steps, so -8000 and 8000 pass.
bool InArena(int16_t v) { return v >= -kMaxPositionSteps && v <= kMaxPositionSteps; }
bool IsLevel(uint8_t v) { return v >= 1 && v <= kMaxLevel; }
bool IsSeat(uint8_t v) { return v < kMaxSeats; }

// Fits enums whose values run without gaps from `first` to `last`. A value outside is still cast
// and returned, but the reader has failed by then and Take drops the message.
template <class Enum>
Enum ReadEnum(FieldReader& r, uint8_t first, uint8_t last, const char* why) {
  const uint8_t v = r.Byte();
  r.Require(v >= first && v <= last, why);
  return static_cast<Enum>(v);
}

std::string ReadName(FieldReader& r) {
  std::string name = r.Text(kMaxNameBytes);
  // After a failed Text the name is empty and fails here too; Require keeps the earlier reason.
  r.Require(IsPlayerName(name), "a name no one may be shown");
  return name;
}

std::string ReadBuild(FieldReader& r) {
  std::string build = r.Text(kMaxBuildBytes);
  r.Require(IsPrintableAscii(build), "a build that is not printable");
  return build;
}

// Ascending ids below kBuildingIdLimit.
std::vector<uint16_t> ReadBuildingIds(FieldReader& r) {
  // Count gives at most kBuildingIdLimit, and 0 after a failure, so a peer's number cannot make
  // the reserve below large.
  const int count = r.Count(r.U16(), kBuildingIdLimit, 2, "buildings");
  std::vector<uint16_t> ids;
  ids.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count && !r.Failed(); ++i) {
    const uint16_t id = r.U16();
    r.Require(id < kBuildingIdLimit, "a building id out of range");
    // Strictly ascending, so no id comes twice; Disjoint relies on this order.
    r.Require(ids.empty() || id > ids.back(), "building ids out of order");
    ids.push_back(id);
  }
  return ids;
}

void WriteBuildingIds(SWritePacket& p, const std::vector<uint16_t>& ids) {
  WriteU16(p, static_cast<uint16_t>(ids.size()));
  for (const uint16_t id : ids) WriteU16(p, id);
}

// Walks both lists side by side, moving on in the one with the smaller id, which is why both must
// be ascending. For {3, 9} and {5, 9} it passes 3, then 5, and meets 9 in both: false.
bool Disjoint(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i == *j) return false;
    *i < *j ? ++i : ++j;
  }
  return true;
}

// ---- one decoder per message ----

Hello ReadHello(FieldReader& r) {
  Hello m;
  m.version = r.U16();
  // Another version lays the rest out its own way: the version is all there is to read.
  if (m.version != kProtocolVersion) return m;
  m.build = ReadBuild(r);
  m.name = ReadName(r);
  m.skin = r.I16();
  r.Require(m.skin >= 0, "a skin id below 0");
  return m;
}

HelloOk ReadHelloOk(FieldReader& r) {
  HelloOk m;
  m.version = r.U16();
  m.build = ReadBuild(r);
  m.tickRate = r.Byte();
  m.ticksPerSnapshot = r.Byte();
  r.Require(m.tickRate > 0 && m.ticksPerSnapshot > 0, "a rate of 0");
  return m;
}

Refused ReadRefused(FieldReader& r) {
  Refused m;
  // Any reason but 0: a newer server may give one this build does not know, and its text says it.
  m.reason = static_cast<RefusedReason>(r.Byte());
  r.Require(static_cast<uint8_t>(m.reason) != 0, "a refusal without a reason");
  m.serverVersion = r.U16();
  m.text = r.Text(kMaxTextBytes);
  return m;
}

Join ReadJoin(FieldReader& r) {
  return Join{ReadEnum<MatchKind>(r, 1, 2, "a kind of match this server does not run")};
}

Joined ReadJoined(FieldReader& r) {
  Joined m;
  m.matchId = r.U32();
  m.kind = ReadEnum<MatchKind>(r, 1, 2, "a kind of match that is not online");
  m.seat = r.Byte();
  // A seat takes at least 5 bytes: 2 for its name's length, 2 for the skin, 1 for the level.
  const int count = r.Count(r.Byte(), kMaxSeats, 5, "seats");
  r.Require(count > 0 && m.seat < count, "a seat outside the match");
  for (int i = 0; i < count && !r.Failed(); ++i) {
    Seat s;
    s.name = ReadName(r);
    s.skin = r.I16();
    s.level = r.Byte();
    r.Require(s.skin >= 0 && IsLevel(s.level), "a seat's skin or level out of range");
    m.seats.push_back(std::move(s));
  }
  m.lengthMs = r.U32();
  m.citySeed = r.U32();
  m.contentVersion = r.U32();
  return m;
}

Input ReadInput(FieldReader& r) {
  Input m;
  m.firstSeq = r.I32();
  m.firstTick = r.I32();
  const int count = r.Count(r.Byte(), kMaxInputSamples, 2, "sticks");
  r.Require(count > 0, "an input without a stick");
  // Input numbers start at 1 and ticks at 0; RunFits makes sure that firstSeq + i and firstTick +
  // i stay within int32 for every sample.
  r.Require(m.firstSeq >= 1 && RunFits(m.firstSeq, count), "input numbers out of range");
  r.Require(m.firstTick >= 0 && RunFits(m.firstTick, count), "input ticks out of range");
  for (int i = 0; i < count && !r.Failed(); ++i) {
    const uint16_t bits = r.U16();
    // Undoes StickBits: 16447 gives angle 256 and strength 63. Every 16-bit value is a valid
    // stick, so there is nothing to refuse.
    m.sticks.push_back(Stick{static_cast<uint16_t>(bits >> 6), static_cast<uint8_t>(bits & 0x3F)});
  }
  m.ackTick = r.I32();
  r.Require(m.ackTick >= 0, "an acknowledged tick below 0");
  return m;
}

HoleDelta ReadHoleDelta(FieldReader& r, bool whole) {
  HoleDelta h;
  h.seat = r.Byte();
  const uint8_t mask = r.Byte();
  r.Require(IsSeat(h.seat), "a seat out of range");
  // The bytes of a field this build does not know would be taken for those of the next one.
  r.Require((mask & ~(HoleDelta::kAll | kAliveBit | kCrownBit)) == 0, "a hole with fields unknown");
  // A whole snapshot has no base from which to take a missing field.
  r.Require(!whole || (mask & HoleDelta::kAll) == HoleDelta::kAll,
            "a hole of a whole snapshot that lacks a field");
  h.fields = mask & HoleDelta::kAll;
  h.alive = (mask & kAliveBit) != 0;
  h.crown = (mask & kCrownBit) != 0;
  if (h.fields & HoleDelta::kPosition) {
    h.x = r.I16();
    h.z = r.I16();
    r.Require(InArena(h.x) && InArena(h.z), "a hole outside the arena");
  }
  if (h.fields & HoleDelta::kLevel) {
    h.level = r.Byte();
    r.Require(IsLevel(h.level), "a level out of range");
  }
  if (h.fields & HoleDelta::kScore) {
    h.score = r.I32();
    r.Require(h.score >= 0, "a score below 0");
  }
  return h;
}

Snapshot ReadSnapshot(FieldReader& r) {
  Snapshot m;
  m.tick = r.I32();
  m.baseTick = r.I32();
  m.lastInput = r.I32();
  m.clock = r.U16();
  r.Require(m.tick >= 1 && m.baseTick >= 0 && m.baseTick < m.tick, "a snapshot's ticks out of order");
  r.Require(m.lastInput >= 0, "an input number below 0");
  const bool whole = m.baseTick == 0;
  // Seat and mask, 2 bytes, are the least a hole takes: one whose alive or crown alone changed
  // carries no more.
  const int holes = r.Count(r.Byte(), kMaxSeats, 2, "holes");
  for (int i = 0; i < holes && !r.Failed(); ++i) {
    m.holes.push_back(ReadHoleDelta(r, whole));
    // Strictly greater, so a seat cannot appear twice in one snapshot.
    r.Require(i == 0 || m.holes[i].seat > m.holes[i - 1].seat, "holes out of order");
  }
  m.fallen = ReadBuildingIds(r);
  m.restored = ReadBuildingIds(r);
  // With no base there is nothing a building could have come back since.
  r.Require(!whole || m.restored.empty(), "buildings back in a whole snapshot");
  // ReadBuildingIds bounds each list by itself; this bounds both together. If an order was broken,
  // the reader has already failed and Disjoint's answer no longer matters.
  r.Require(m.fallen.size() + m.restored.size() <= kBuildingIdLimit && Disjoint(m.fallen, m.restored),
            "a building both fallen and back");
  return m;
}

Ack ReadAck(FieldReader& r) {
  Ack m{r.I32()};
  r.Require(m.tick >= 0, "an acknowledged tick below 0");
  return m;
}

Event ReadEvent(FieldReader& r) {
  Event m;
  m.tick = r.I32();
  r.Require(m.tick >= 1, "an event before the first tick");
  m.kind = ReadEnum<EventKind>(r, 1, 2, "an event of no known kind");
  m.seat = r.Byte();
  r.Require(IsSeat(m.seat), "a seat out of range");
  // The kind decides the layout from here on. The fields of the other kind are not on the wire and
  // keep their defaults.
  if (m.kind == EventKind::Swallow) {
    m.prey = r.Byte();
    m.out = r.Flag();
    r.Require(IsSeat(m.prey) && m.prey != m.seat, "a prey out of range");
  } else {
    m.level = r.Byte();
    r.Require(IsLevel(m.level), "a level out of range");
  }
  return m;
}

Result ReadResult(FieldReader& r) {
  Result m;
  m.matchId = r.U32();
  m.reason = ReadEnum<ResultReason>(r, 1, 3, "a match that ended for no known reason");
  // A place takes at least 13 bytes: place 1, seat 1, name length 2, score 4, level 1, kills 2,
  // coins 2.
  const int count = r.Count(r.Byte(), kMaxSeats, 13, "places");
  // One bit for each seat already ranked; the 20 of kMaxSeats fit into 32.
  uint32_t seatsSeen = 0;
  for (int i = 0; i < count && !r.Failed(); ++i) {
    Placing p;
    p.place = r.Byte();
    p.seat = r.Byte();
    p.name = ReadName(r);
    p.score = r.I32();
    p.level = r.Byte();
    p.kills = r.U16();
    p.coins = r.U16();
    // Places run 1, 2, 3 in list order, with no gaps or ties.
    r.Require(p.place == i + 1, "places out of order");
    r.Require(IsSeat(p.seat) && (seatsSeen & (1u << p.seat)) == 0, "a seat ranked twice or out of range");
    r.Require(p.score >= 0 && IsLevel(p.level), "a score or level out of range");
    // A seat refused above still reaches this line. The remainder keeps the shift below 32, from
    // where on it would be undefined: seat 200 gives 200 % 20 = 0. A valid seat is unchanged by
    // it.
    seatsSeen |= 1u << (p.seat % kMaxSeats);
    m.ranking.push_back(std::move(p));
  }
  return m;
}

Bye ReadBye(FieldReader& r) {
  Bye m;
  m.reason = ReadEnum<ByeReason>(r, 1, 7, "a farewell for no known reason");
  m.text = r.Text(kMaxTextBytes);
  return m;
}

// Runs one decoder, then judges the outcome: `read` returns a message whether or not the bytes
// held, and Finish tells of a failure on the way or of bytes left over.
template <class Message, class Read>
Decoded<Message> Take(FieldReader& r, Read read) {
  auto m = read(r);
  // A Hello of another version is read only up to its version: what follows is not ours to judge.
  if constexpr (std::is_same_v<decltype(m), Hello>) {
    // Failed is asked first: a Hello too short for its version reads as version 0, which differs
    // from kProtocolVersion too but must come out as an error.
    if (!r.Failed() && m.version != kProtocolVersion) return {Message(std::move(m)), {}};
  }
  if (!r.Finish()) return {std::nullopt, r.Error()};
  return {Message(std::move(m)), {}};
}

}  // namespace

// ---- encoders ----

SWritePacket Encode(const Hello& m) {
  SWritePacket p = Start(MesgId::Hello);
  WriteU16(p, m.version);
  p.WriteString(m.build);
  p.WriteString(m.name);
  p.WriteShort(m.skin);
  return p;
}

SWritePacket Encode(const HelloOk& m) {
  SWritePacket p = Start(MesgId::HelloOk);
  WriteU16(p, m.version);
  p.WriteString(m.build);
  p.WriteByte(m.tickRate);
  p.WriteByte(m.ticksPerSnapshot);
  return p;
}

SWritePacket Encode(const Refused& m) {
  SWritePacket p = Start(MesgId::Refused);
  p.WriteByte(static_cast<uint8_t>(m.reason));
  WriteU16(p, m.serverVersion);
  p.WriteString(m.text);
  return p;
}

SWritePacket Encode(const Join& m) {
  SWritePacket p = Start(MesgId::Join);
  p.WriteByte(static_cast<uint8_t>(m.kind));
  return p;
}

SWritePacket Encode(const Joined& m) {
  SWritePacket p = Start(MesgId::Joined);
  WriteU32(p, m.matchId);
  p.WriteByte(static_cast<uint8_t>(m.kind));
  p.WriteByte(m.seat);
  p.WriteByte(static_cast<uint8_t>(m.seats.size()));
  for (const Seat& s : m.seats) {
    p.WriteString(s.name);
    p.WriteShort(s.skin);
    p.WriteByte(s.level);
  }
  WriteU32(p, m.lengthMs);
  WriteU32(p, m.citySeed);
  WriteU32(p, m.contentVersion);
  return p;
}

SWritePacket Encode(const Input& m) {
  SWritePacket p = Start(MesgId::Input);
  p.WriteInt(m.firstSeq);
  p.WriteInt(m.firstTick);
  p.WriteByte(static_cast<uint8_t>(m.sticks.size()));
  for (const Stick& s : m.sticks) WriteU16(p, StickBits(s));
  p.WriteInt(m.ackTick);
  return p;
}

SWritePacket Encode(const Snapshot& m) {
  SWritePacket p = Start(MesgId::Snapshot);
  p.WriteInt(m.tick);
  p.WriteInt(m.baseTick);
  p.WriteInt(m.lastInput);
  WriteU16(p, m.clock);
  p.WriteByte(static_cast<uint8_t>(m.holes.size()));
  for (const HoleDelta& h : m.holes) {
    p.WriteByte(h.seat);
    // Masked with kAll so that a stray bit in `fields` cannot pass for a flag.
    p.WriteByte(static_cast<uint8_t>((h.fields & HoleDelta::kAll) | (h.alive ? kAliveBit : 0) |
                                     (h.crown ? kCrownBit : 0)));
    if (h.fields & HoleDelta::kPosition) {
      p.WriteShort(h.x);
      p.WriteShort(h.z);
    }
    if (h.fields & HoleDelta::kLevel) p.WriteByte(h.level);
    if (h.fields & HoleDelta::kScore) p.WriteInt(h.score);
  }
  WriteBuildingIds(p, m.fallen);
  WriteBuildingIds(p, m.restored);
  return p;
}

SWritePacket Encode(const Ack& m) {
  SWritePacket p = Start(MesgId::Ack);
  p.WriteInt(m.tick);
  return p;
}

SWritePacket Encode(const Event& m) {
  SWritePacket p = Start(MesgId::Event);
  p.WriteInt(m.tick);
  p.WriteByte(static_cast<uint8_t>(m.kind));
  p.WriteByte(m.seat);
  // Must branch just as ReadEvent does, or the receiver reads one kind's bytes as the other's.
  if (m.kind == EventKind::Swallow) {
    p.WriteByte(m.prey);
    p.WriteBoolean(m.out);
  } else {
    p.WriteByte(m.level);
  }
  return p;
}

SWritePacket Encode(const Result& m) {
  SWritePacket p = Start(MesgId::Result);
  WriteU32(p, m.matchId);
  p.WriteByte(static_cast<uint8_t>(m.reason));
  p.WriteByte(static_cast<uint8_t>(m.ranking.size()));
  for (const Placing& r : m.ranking) {
    p.WriteByte(r.place);
    p.WriteByte(r.seat);
    p.WriteString(r.name);
    p.WriteInt(r.score);
    p.WriteByte(r.level);
    WriteU16(p, r.kills);
    WriteU16(p, r.coins);
  }
  return p;
}

SWritePacket Encode(const Ping& m) {
  SWritePacket p = Start(MesgId::Ping);
  p.WriteInt64(m.sentAt);
  return p;
}

SWritePacket Encode(const Pong& m) {
  SWritePacket p = Start(MesgId::Pong);
  p.WriteInt64(m.sentAt);
  return p;
}

SWritePacket Encode(const Bye& m) {
  SWritePacket p = Start(MesgId::Bye);
  p.WriteByte(static_cast<uint8_t>(m.reason));
  p.WriteString(m.text);
  return p;
}

// The visit picks the Encode of the type held. A type added to the variant needs an overload of
// its own: without one it could convert back to the variant and call this function again without
// end.
SWritePacket Encode(const ClientMessage& m) {
  return std::visit([](const auto& one) { return Encode(one); }, m);
}

SWritePacket Encode(const ServerMessage& m) {
  return std::visit([](const auto& one) { return Encode(one); }, m);
}

// ---- decoders ----

Decoded<ClientMessage> DecodeClientMessage(std::span<const uint8_t> bytes) {
  using M = ClientMessage;
  FieldReader r(bytes);
  // A bad header leaves no packet, and MesgId would then be 0; returning here gives the true
  // reason instead of an unknown id.
  if (r.Failed()) return {std::nullopt, r.Error()};
  switch (static_cast<MesgId>(r.MesgId())) {
    case MesgId::Hello:
      return Take<M>(r, ReadHello);
    case MesgId::Join:
      return Take<M>(r, ReadJoin);
    case MesgId::Input:
      return Take<M>(r, ReadInput);
    case MesgId::Ack:
      return Take<M>(r, ReadAck);
    case MesgId::Ping:
      return Take<M>(r, [](FieldReader& f) { return Ping{f.I64()}; });
    case MesgId::Bye:
      return Take<M>(r, ReadBye);
    default:
      // Known ids of the other direction end here as well, such as a Snapshot sent to the server.
      return {std::nullopt, "a message id a client does not send: " + std::to_string(r.MesgId())};
  }
}

Decoded<ServerMessage> DecodeServerMessage(std::span<const uint8_t> bytes) {
  using M = ServerMessage;
  FieldReader r(bytes);
  if (r.Failed()) return {std::nullopt, r.Error()};
  switch (static_cast<MesgId>(r.MesgId())) {
    case MesgId::HelloOk:
      return Take<M>(r, ReadHelloOk);
    case MesgId::Refused:
      return Take<M>(r, ReadRefused);
    case MesgId::Joined:
      return Take<M>(r, ReadJoined);
    case MesgId::Snapshot:
      return Take<M>(r, ReadSnapshot);
    case MesgId::Event:
      return Take<M>(r, ReadEvent);
    case MesgId::Result:
      return Take<M>(r, ReadResult);
    case MesgId::Pong:
      return Take<M>(r, [](FieldReader& f) { return Pong{f.I64()}; });
    case MesgId::Bye:
      return Take<M>(r, ReadBye);
    default:
      return {std::nullopt, "a message id the server does not send: " + std::to_string(r.MesgId())};
  }
}

std::optional<MesgId> PeekMesgId(std::span<const uint8_t> bytes) {
  // The id lies in bytes 8 and 9, high byte first: 0x00 0x07 gives 7, a Snapshot. Neither the
  // declared length nor the framework's version is looked at, and an unknown id comes back as a
  // value outside the enum.
  if (bytes.size() < static_cast<size_t>(vorn::SPacket::PACKET_HEAD)) return std::nullopt;
  return static_cast<MesgId>(static_cast<int16_t>((bytes[8] << 8) | bytes[9]));
}

bool IsPlayerName(std::string_view name) {
  int chars = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<uint8_t>(name[i]);
    if (b < 0x20 || b == 0x7F) return false;
    // U+0080 to U+009F, the second set of control characters.
    if (b == 0xC2 && i + 1 < name.size() && static_cast<uint8_t>(name[i + 1]) <= 0x9F) return false;
    // Bytes of the form 10xxxxxx continue a character and are not counted: C3 A9 is one character.
    // This relies on well-formed UTF-8, which Text has ensured when ReadName calls.
    if ((b & 0xC0) != 0x80) ++chars;
  }
  // Both limits are needed: 13 characters of 4 bytes make 52 bytes and are refused, while 17 ASCII
  // letters fit the bytes but not the characters.
  return chars >= 1 && chars <= kMaxNameChars && name.size() <= static_cast<size_t>(kMaxNameBytes);
}

}  // namespace sinkhole::online
