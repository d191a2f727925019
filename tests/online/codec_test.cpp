/*
 * Checks that online messages survive encoding and decoding, that malformed ones are refused with
 * a reason, and that positions and sticks lose no more than their quantising step. The round-trip
 * tests encode hand-made messages, decode them as the receiving side would and compare the whole
 * value. The refusal test starts from messages that are valid or nearly so, breaks them either in
 * the struct before encoding or in the bytes afterwards, and expects an error text. The samples
 * built by the two helpers at the top serve both kinds of test, so changing one also moves the
 * baseline of the refusals derived from it.
 */
#include "game/online/codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/online/quantise.h"

namespace {

using namespace sinkhole::online;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const vorn::SWritePacket& p) { return p.PacketBytes(); }

// Sits on the limits on purpose: positions of 8000 steps either way, level 20, and building ids 0
// and 8191. A refusal case then needs to move one value by one to leave the range. The base tick
// is left unset, which makes the snapshot a whole one, so its holes carry kAll.
Snapshot WholeSnapshot() {
  Snapshot s;
  s.tick = 300;
  s.lastInput = 77;
  s.clock = 1195;
  for (uint8_t seat = 0; seat < 3; ++seat) {
    s.holes.push_back(HoleDelta{seat, HoleDelta::kAll, static_cast<int16_t>(-8000 + seat), 8000, 20,
                                1000 * seat, seat != 1, seat == 2});
  }
  s.fallen = {0, 17, 8191};
  return s;
}

// Seat 6 is the last of the seven, one short of a refusal. The match id has its top bit set, so it
// would come back changed in value if it passed through a signed number on the way, and the names
// hold multi-byte UTF-8.
Joined SevenSeats() {
  Joined j;
  j.matchId = 0xFEDCBA98;
  j.kind = MatchKind::Classic;
  j.seat = 6;
  for (int i = 0; i < 7; ++i)
    j.seats.push_back(Seat{"洞 " + std::to_string(i), static_cast<int16_t>(101 + i), 1});
  j.seats[3].level = 20;
  j.lengthMs = 120000;
  j.citySeed = 42;
  j.contentVersion = 0xC1;
  return j;
}

TEST(OnlineCodec, EveryClientMessageComesBackAsItWent) {
  // The long Input ends exactly at the limit: its eight sticks are numbered from 2147483640, so
  // the last is 2147483647, the largest int32. Eight is also the most sticks taken, as the refusal
  // of nine shows.
  const std::vector<ClientMessage> messages = {
      Hello{kProtocolVersion, "sinkhole 1.0 (abc123)", "Zoë 🕳", 104},
      Join{MatchKind::Classic},
      Join{MatchKind::Royale},
      Input{1, 0, {Stick{0, 0}}, 0},
      Input{2147483640, 5, std::vector<Stick>(8, Stick{1023, 63}), 2147483647},
      Ack{0},
      Ack{123456},
      Ping{-5},
      Ping{INT64_MAX},
      Bye{ByeReason::Leaving, ""},
  };
  for (const ClientMessage& m : messages) {
    const Bytes bytes = BytesOf(Encode(m));
    // The bytes must decode before the message is dereferenced, hence the ASSERT below; the
    // comparisons after it may fail and still let the other messages run.
    const auto decoded = DecodeClientMessage(bytes);
    ASSERT_TRUE(decoded) << m.index() << ": " << decoded.error;
    EXPECT_EQ(*decoded.message, m) << m.index();
    EXPECT_LE(bytes.size(), static_cast<size_t>(kMaxClientMessage));
  }
}

TEST(OnlineCodec, EveryServerMessageComesBackAsItWent) {
  Snapshot delta;
  delta.tick = 303;
  // A base tick makes this a delta, where a hole may carry only some of its fields. The third hole
  // has an empty mask and brings nothing but its flags; values that a mask leaves out are 0 here.
  delta.baseTick = 300;
  delta.holes = {HoleDelta{0, HoleDelta::kPosition, 5, -5, 0, 0, true, false},
                 HoleDelta{4, HoleDelta::kScore, 0, 0, 0, 12, false, true},
                 HoleDelta{19, 0, 0, 0, 0, 0, true, false}};
  delta.fallen = {3};
  delta.restored = {0, 8191};
  Result result;
  result.matchId = 9;
  result.reason = ResultReason::ServerStopping;
  // Places and seats run in opposite directions, place 1 to seat 19 and place 20 to seat 0, so a
  // codec that swapped the two would not compare equal.
  for (uint8_t i = 0; i < 20; ++i) {
    result.ranking.push_back(Placing{static_cast<uint8_t>(i + 1), static_cast<uint8_t>(19 - i), "Player",
                                     500 - i, static_cast<uint8_t>(20 - i), i, 100});
  }
  const std::vector<ServerMessage> messages = {
      HelloOk{},
      Refused{RefusedReason::Version, 7, "This server speaks protocol version 7, the game version 1."},
      Refused{RefusedReason::TooManyFromAddress, kProtocolVersion, ""},
      SevenSeats(),
      WholeSnapshot(),
      delta,
      Event{1, EventKind::Swallow, 3, 4, true, 0},
      Event{99, EventKind::LevelUp, 19, 0, false, 20},
      result,
      Pong{1234567890123},
      Bye{ByeReason::ServerStopping, "The server is shutting down."},
  };
  for (const ServerMessage& m : messages) {
    const auto decoded = DecodeServerMessage(BytesOf(Encode(m)));
    ASSERT_TRUE(decoded) << m.index() << ": " << decoded.error;
    EXPECT_EQ(*decoded.message, m) << m.index();
  }
}

// Each side takes only what the other sends: a client's message is no server's and back.
TEST(OnlineCodec, EachSideRefusesTheOthersMessages) {
  EXPECT_FALSE(DecodeServerMessage(BytesOf(Encode(Hello{}))));
  EXPECT_FALSE(DecodeServerMessage(BytesOf(Encode(Input{1, 0, {Stick{}}, 0}))));
  // This snapshot decodes without error on the client's side, so its direction is all there is to
  // refuse.
  EXPECT_FALSE(DecodeClientMessage(BytesOf(Encode(WholeSnapshot()))));
  EXPECT_FALSE(DecodeClientMessage(BytesOf(Encode(Pong{}))));
}

// A Hello of another version is read as far as its version, whatever follows.
TEST(OnlineCodec, AHelloOfAnotherVersionIsReadForItsVersionOnly) {
  // Built by hand so that what follows the version cannot be parsed: the -1 puts 0xFFFF where the
  // first text's count belongs, which is refused in a Hello of this version. Reading on past a
  // foreign version would therefore fail, and the server could not tell the client which version
  // it speaks.
  vorn::SWritePacket p(static_cast<int16_t>(MesgId::Hello));
  p.WriteShort(kProtocolVersion + 1);
  p.WriteInt(-1);  // a layout this build does not know
  const auto decoded = DecodeClientMessage(p.PacketBytes());
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(std::get<Hello>(*decoded.message).version, kProtocolVersion + 1);
}

// The bytes of a message after a change: a field overwritten, cut or added.
Bytes Mended(const vorn::SWritePacket& p, const std::function<void(Bytes&)>& change) {
  Bytes b = p.PacketBytes();
  change(b);
  // The header's length follows the bytes, so the fault is in the body alone.
  const uint32_t n = static_cast<uint32_t>(b.size());
  // The length is big-endian in bytes 2 to 5: 300 bytes give 0, 0, 1, 44. A change may cut the
  // message below 6 bytes, and then there is no length field to write.
  if (b.size() >= 6) b[2] = n >> 24, b[3] = n >> 16 & 0xFF, b[4] = n >> 8 & 0xFF, b[5] = n & 0xFF;
  return b;
}

// High byte first, as in the packets: 999 becomes 3, 231. The caller sees to it that both bytes
// exist.
void Set16(Bytes& b, size_t at, uint16_t v) { b[at] = v >> 8, b[at + 1] = v & 0xFF; }
// Where the body starts, after the header. The offsets added to it below follow the encoded order
// of fields, so a change of layout must be carried over to them.
constexpr size_t kBody = 28;

TEST(OnlineCodec, MalformedMessagesAreRefusedWithAReason) {
  // Both are valid as they stand, so a mended byte is their only fault.
  const Hello hello{kProtocolVersion, "b", "name", 1};
  const Input input{1, 0, {Stick{1, 1}, Stick{2, 2}}, 0};
  struct Case {
    const char* what;
    Bytes bytes;
    bool toServer;  // decoded by the server (else by a client)
  };
  // Offsets count the bytes before a field. A Snapshot has 14 before its hole count, so the first
  // hole's seat is at 15 and its mask at 16; without holes, the count of fallen buildings starts
  // at 15. An Input's stick count is at 8, after two four-byte numbers.
  const std::vector<Case> cases = {
      {"nothing", {}, true},
      {"half a header",
       [] {
         Bytes b = BytesOf(Encode(Ack{}));
         b.resize(10);
         return b;
       }(),
       true},
      {"a length that is not the message's",
       [] {
         // Changed directly, because Mended would write the right length back.
         Bytes b = BytesOf(Encode(Ack{5}));
         b[5] += 1;
         return b;
       }(),
       true},
      {"another framework's packet", Mended(Encode(Ack{5}), [](Bytes& b) { b[0] = 0x20; }), true},
      {"an unknown id", Mended(Encode(Ack{5}), [](Bytes& b) { Set16(b, 8, 999); }), true},
      {"a body cut short", Mended(Encode(Ack{5}), [](Bytes& b) { b.pop_back(); }), true},
      {"trailing garbage", Mended(Encode(Ack{5}), [](Bytes& b) { b.push_back(0); }), true},
      {"an empty name", BytesOf(Encode(Hello{kProtocolVersion, "b", "", 1})), true},
      {"a name of 17 characters", BytesOf(Encode(Hello{kProtocolVersion, "b", std::string(17, 'a'), 1})), true},
      {"a name with a control character", BytesOf(Encode(Hello{kProtocolVersion, "b", "a\nb", 1})), true},
      {"a name with a C1 control", BytesOf(Encode(Hello{kProtocolVersion, "b", "a\xC2\x85", 1})), true},
      {"a name that is not UTF-8", BytesOf(Encode(Hello{kProtocolVersion, "b", "a\xFF", 1})), true},
      {"a text longer than its count's bytes",
       Mended(Encode(hello), [](Bytes& b) { Set16(b, kBody + 2, 20); }), true},
      {"a text longer than a text may be",
       Mended(Encode(hello), [](Bytes& b) { Set16(b, kBody + 2, 0x7FFF); }), true},
      {"a text with a negative count", Mended(Encode(hello), [](Bytes& b) { Set16(b, kBody + 2, 0xFFFF); }), true},
      {"a build that is not printable", BytesOf(Encode(Hello{kProtocolVersion, "b\x01", "n", 1})), true},
      {"a negative skin", BytesOf(Encode(Hello{kProtocolVersion, "b", "n", -1})), true},
      {"solo online", Mended(Encode(Join{}), [](Bytes& b) { b[kBody] = 3; }), true},
      {"a kind 0", Mended(Encode(Join{}), [](Bytes& b) { b[kBody] = 0; }), true},
      {"an input without sticks", BytesOf(Encode(Input{1, 0, {}, 0})), true},
      {"nine sticks", BytesOf(Encode(Input{1, 0, std::vector<Stick>(9), 0})), true},
      {"a stick count past the bytes", Mended(Encode(input), [](Bytes& b) { b[kBody + 8] = 5; }), true},
      {"input number 0", BytesOf(Encode(Input{0, 0, {Stick{}}, 0})), true},
      {"input numbers past int32", BytesOf(Encode(Input{INT32_MAX, 0, {Stick{}, Stick{}}, 0})), true},
      {"a negative tick", BytesOf(Encode(Input{1, -1, {Stick{}}, 0})), true},
      {"a negative ack", BytesOf(Encode(Ack{-1})), true},
      {"a farewell for no reason", Mended(Encode(Bye{}), [](Bytes& b) { b[kBody] = 0; }), true},
      {"a snapshot whose base is not before it",
       [] {
         Snapshot s = WholeSnapshot();
         s.baseTick = s.tick;
         return BytesOf(Encode(s));
       }(),
       false},
      {"a whole snapshot with a partial hole",
       [] {
         Snapshot s = WholeSnapshot();
         // Whole snapshots have no base to take the missing fields from, so each hole must bring
         // them all.
         s.holes[1].fields = HoleDelta::kPosition;
         return BytesOf(Encode(s));
       }(),
       false},
      {"a hole outside the arena",
       [] {
         Snapshot s = WholeSnapshot();
         // One step past the edge: -8001 / 64 is about -125.02 units.
         s.holes[0].x = -8001;
         return BytesOf(Encode(s));
       }(),
       false},
      {"a level 21",
       [] {
         Snapshot s = WholeSnapshot();
         s.holes[0].level = 21;
         return BytesOf(Encode(s));
       }(),
       false},
      {"a seat 20",
       [] {
         Snapshot s = WholeSnapshot();
         // The last hole is the one changed, so the seats still rise (0, 1, 20) and only the range
         // is broken.
         s.holes[2].seat = 20;
         return BytesOf(Encode(s));
       }(),
       false},
      {"a seat twice",
       [] {
         Snapshot s = WholeSnapshot();
         s.holes[2].seat = 1;
         return BytesOf(Encode(s));
       }(),
       false},
      {"unknown hole fields", Mended(Encode(WholeSnapshot()), [](Bytes& b) { b[kBody + 16] |= 0x08; }), false},
      {"21 holes", Mended(Encode(WholeSnapshot()), [](Bytes& b) { b[kBody + 14] = 21; }), false},
      {"a building id out of range",
       [] {
         Snapshot s = WholeSnapshot();
         s.fallen.back() = 8192;
         return BytesOf(Encode(s));
       }(),
       false},
      {"building ids out of order",
       [] {
         Snapshot s = WholeSnapshot();
         // Ids must rise strictly, so an equal neighbour is refused as well as a smaller one.
         s.fallen = {5, 5};
         return BytesOf(Encode(s));
       }(),
       false},
      {"buildings back in a whole snapshot",
       [] {
         Snapshot s = WholeSnapshot();
         // Id 1 is not among the fallen, which keeps this apart from the case of a building in
         // both lists.
         s.restored = {1};
         return BytesOf(Encode(s));
       }(),
       false},
      {"a building both fallen and back",
       [] {
         Snapshot s = WholeSnapshot();
         // Needed to turn the snapshot into a delta; a whole one would be refused for having
         // restored buildings at all, before the clash over 17 mattered.
         s.baseTick = 1;
         s.restored = {17};
         return BytesOf(Encode(s));
       }(),
       false},
      {"a count of buildings past the bytes",
       Mended(Encode(Snapshot{5, 0, 0, 0, {}, {}, {}}), [](Bytes& b) { Set16(b, kBody + 15, 2); }), false},
      {"a seat outside the match",
       [] {
         Joined j = SevenSeats();
         j.seat = 7;
         return BytesOf(Encode(j));
       }(),
       false},
      {"a match without seats",
       [] {
         Joined j = SevenSeats();
         j.seats.clear();
         j.seat = 0;
         return BytesOf(Encode(j));
       }(),
       false},
      {"a hole that swallows itself", BytesOf(Encode(Event{5, EventKind::Swallow, 3, 3, false, 0})), false},
      {"an event of no kind", Mended(Encode(Event{5, EventKind::LevelUp, 3, 0, false, 2}),
                                     [](Bytes& b) { b[kBody + 4] = 9; }),
       false},
      {"a flag of 2", Mended(Encode(Event{5, EventKind::Swallow, 3, 4, false, 0}),
                             [](Bytes& b) { b[kBody + 7] = 2; }),
       false},
      {"places out of order",
       [] {
         Result r;
         r.ranking = {Placing{2, 0, "a"}, Placing{1, 1, "b"}};
         return BytesOf(Encode(r));
       }(),
       false},
      {"a seat ranked twice",
       [] {
         Result r;
         // The places are in order here, so the repeated seat is the sole fault.
         r.ranking = {Placing{1, 4, "a"}, Placing{2, 4, "b"}};
         return BytesOf(Encode(r));
       }(),
       false},
      {"a refusal without a reason", Mended(Encode(Refused{}), [](Bytes& b) { b[kBody] = 0; }), false},
  };
  for (const Case& c : cases) {
    // An empty error means the message was decoded. The wording is not compared, so a case holding
    // two faults would still pass if one of the checks were lost.
    const std::string error =
        c.toServer ? DecodeClientMessage(c.bytes).error : DecodeServerMessage(c.bytes).error;
    EXPECT_FALSE(error.empty()) << c.what << " was taken";
  }
}

TEST(OnlineQuantise, PositionsKeepTo1Over64AndToTheArena) {
  // Rounding to the nearest step errs by half a step at most: -37.3 is -2387.2 steps, goes out as
  // -2387 and comes back as -37.296875.
  for (const float x : {0.0f, 1.0f / 64, -37.3f, 124.99f}) {
    EXPECT_NEAR(PositionOf(QuantisePosition(x)), x, 0.5f / 64) << x;
  }
  EXPECT_EQ(QuantisePosition(1000), kMaxPositionSteps);
  EXPECT_EQ(QuantisePosition(-1000), -kMaxPositionSteps);
  // NaN passes through a clamp by comparison and has no defined conversion to an integer, so it
  // needs an answer of its own.
  EXPECT_EQ(QuantisePosition(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(OnlineQuantise, AStickKeepsItsDirectionAndStrength) {
  struct Case {
    engine::Vec2 stick;
    uint16_t angle;
    uint8_t strength;
  };
  // {3, 4} points 53.13° round, 151.1 of 1024 steps, and its length of 5 is capped to full
  // strength. Half a stick is 31.5 of 63 and rounds to 32. A push too weak for strength 1 also
  // loses its angle, and a direction just short of a full turn must give 0, not 1024.
  const Case cases[] = {
      {{1, 0}, 0, 63},   {{0, 1}, 256, 63}, {{-1, 0}, 512, 63},       {{0, -0.5f}, 768, 32},
      {{3, 4}, 151, 63}, {{0, 0}, 0, 0},    {{0.001f, 0.001f}, 0, 0}, {{1, -1e-6f}, 0, 63},
  };
  for (const Case& c : cases) {
    const Stick s = QuantiseStick(c.stick);
    EXPECT_EQ(s.angle, c.angle) << c.stick.x << "," << c.stick.y;
    EXPECT_EQ(s.strength, c.strength) << c.stick.x << "," << c.stick.y;
  }
  // A turn in 1024 steps: the direction comes back within half a step (0.18°).
  const engine::Vec2 back = StickVector(QuantiseStick({0.6f, 0.8f}));
  // A step is 2π/1024 radians, so π/1024 is the half step allowed.
  EXPECT_NEAR(std::atan2(back.y, back.x), std::atan2(0.8f, 0.6f), 3.1416 / 1024);
  EXPECT_NEAR(std::hypot(back.x, back.y), 1.0f, 1e-5);
}

}  // namespace
