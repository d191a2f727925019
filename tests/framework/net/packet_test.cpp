/*
 * Pins the byte layout of packets, the behaviour of reads on good and broken input, and the
 * cutting of a received stream into messages. Writers are compared with literal byte images built
 * by Header and Concat, while readers get a writer's output or hand-made bytes. Body reads follow
 * a SeekBody, because parsing leaves the cursor at the end. Frame runs TakeMessages on a cache
 * that the call shortens in place, so what stays in the cache is checked as well as what came out.
 * Refusals are recognised by their log text through LogCapture.
 */
#include "framework/net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/net/receive_framing.h"
#include "log_capture.h"

namespace {

using net_test::LogCapture;
using vorn::SPacket;
using vorn::SReadPacket;
using vorn::SWritePacket;
using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The header SWritePacket(id) writes, with `len` in the length field and zero ids.
Bytes Header(uint8_t id, uint8_t len) {
  // The length sits in bytes 2 to 5, high byte first, and counts these 28 header bytes too: 28
  // means no body, 32 a body of one int. Both parameters are single bytes, so larger lengths or
  // ids need an image written out by hand.
  return {0x10, 0x01, 0, 0, 0, len, 0, 0, 0, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Restores the class-wide ids a test changes.
struct Ids {
  // The ids are static and go into every header written, so a value left behind would break the
  // later tests that expect zeros there.
  ~Ids() {
    SPacket::srcid = 0;
    SPacket::desid = 0;
  }
};

TEST(PacketLayout, WritesProduceTheseBytes) {
  struct Case {
    const char* name;
    std::function<void(SWritePacket&)> write;
    Bytes expected;
  };
  const std::string han = "\xE6\xB4\x9E";  // one Chinese character, three bytes of UTF-8
  const Case cases[] = {
      {"nothing", [](SWritePacket&) {}, Header(7, 28)},
      {"int 5", [](SWritePacket& p) { p.WriteInt(5); }, Concat({Header(7, 32), {0, 0, 0, 5}})},
      {"short -2", [](SWritePacket& p) { p.WriteShort(-2); }, Concat({Header(7, 30), {0xFF, 0xFE}})},
      {"int64", [](SWritePacket& p) { p.WriteInt64(0x0102030405060708); },
       Concat({Header(7, 36), {1, 2, 3, 4, 5, 6, 7, 8}})},
      {"byte", [](SWritePacket& p) { p.WriteByte(0xAB); }, Concat({Header(7, 29), {0xAB}})},
      {"booleans", [](SWritePacket& p) { p.WriteBoolean(true), p.WriteBoolean(false); },
       Concat({Header(7, 30), {1, 0}})},
      {"raw bytes",
       [](SWritePacket& p) {
         p.WriteBytes(Bytes{9, 8, 7});
       },
       Concat({Header(7, 31), {9, 8, 7}})},
      {"string abc", [](SWritePacket& p) { p.WriteString("abc"); },
       Concat({Header(7, 33), {0, 3, 0x61, 0x62, 0x63}})},
      {"missing string", [](SWritePacket& p) { p.WriteString(static_cast<const char*>(nullptr)); },
       Concat({Header(7, 30), {0, 0}})},
      {"UTF-8 string", [&](SWritePacket& p) { p.WriteString(han); },
       Concat({Header(7, 33), {0, 3, 0xE6, 0xB4, 0x9E}})},
  };
  for (const Case& c : cases) {
    SWritePacket p(7);
    c.write(p);
    // The image includes the length field, so this also shows that the write updated it: "abc"
    // gives 28 + 2 + 3 = 33.
    EXPECT_EQ(p.PacketBytes(), c.expected) << c.name;
    EXPECT_EQ(p.PacketLen, static_cast<int32_t>(c.expected.size())) << c.name;
    EXPECT_EQ(p.MesgId, 7) << c.name;
  }
}

TEST(PacketLayout, SourceAndDestinationIdsAreSignExtended) {
  Ids restore;
  SPacket::srcid = -2;
  SPacket::desid = 0x01020304;
  const Bytes bytes = SWritePacket(300).PacketBytes();
  // Id 300 is 0x012C, high byte first. The source id -2 fills its eight bytes as FF .. FE;
  // widening without the sign would leave four leading zero bytes.
  const Bytes expected = {0x10, 0x01, 0,    0,    0,    28,   0,    0,
                          0x01, 0x2C, 0,    0,                             // version .. sub-command
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,  // srcid
                          0,    0,    0,    0,    1,    2,    3,    4};    // desid
  EXPECT_EQ(bytes, expected);
  const SReadPacket read(bytes);
  EXPECT_EQ(read.Srcid, -2);
  EXPECT_EQ(read.Desid, 0x01020304);
}

TEST(PacketLayout, WritesStopAtTheLengthLimit) {
  LogCapture log;
  SWritePacket p(1);
  // The body fills all but two bytes of the room: 28 of header plus LenLimit - 30 makes LenLimit -
  // 2.
  p.WriteBytes(Bytes(SWritePacket::LenLimit - 28 - 2, 0));
  ASSERT_EQ(p.PacketLen, SWritePacket::LenLimit - 2);
  const Bytes before = p.PacketBytes();

  // An int needs four bytes and two are left. It must be refused whole, without writing half of it
  // or changing the length field.
  p.WriteInt(1);
  EXPECT_EQ(p.PacketBytes(), before);
  EXPECT_EQ(log.SeverityOf("WriteInt error!too Large!"), engine::LogSeverity::Error);

  // A short takes exactly the two bytes left, so the limit itself is still an allowed length.
  p.WriteShort(1);
  EXPECT_EQ(p.PacketLen, SWritePacket::LenLimit);

  // Full: every writer refuses, each with its own line, and the image stays.
  const Bytes full = p.PacketBytes();
  const std::pair<std::function<void()>, const char*> refused[] = {
      {[&] { p.WriteByte(1); }, "WriteByte error!too Large!"},
      {[&] { p.WriteShort(1); }, "WriteShort error!too Large!"},
      {[&] { p.WriteInt64(1); }, "WriteInt64 error!too Large!"},
      {[&] { p.WriteBoolean(true); }, "WriteBoolean error!too Large!"},
      {[&] { p.WriteString("a"); }, "WriteString error!too Large!"},
  };
  for (const auto& [write, message] : refused) {
    log.clear();
    write();
    EXPECT_EQ(log.Count(message), 1) << message;
    EXPECT_EQ(p.PacketBytes(), full) << message;
  }
  log.clear();
  // WriteBytes refuses with the same text as WriteByte, so it is checked apart from the table.
  p.WriteBytes(Bytes{1});
  EXPECT_EQ(log.Count("WriteByte error!too Large!"), 1);
  // An empty field still fits.
  p.WriteBytes(Bytes{});
  EXPECT_EQ(p.PacketLen, SWritePacket::LenLimit);
}

// A string costs its two-byte count as well as its bytes: near the limit it
// goes in whole or not at all.
TEST(PacketLayout, AStringNearTheLimitFitsWithItsCountOrIsRefusedWhole) {
  struct Case {
    int32_t room;  // bytes left before the limit
    const char* text;
    bool fits;
  };
  // "abc" needs 2 + 3 = 5 bytes, so it fits in 5 and not in 4. The empty string still needs its
  // two-byte count: it fits in 2 and not in 1.
  const Case cases[] = {
      {5, "abc", true}, {4, "abc", false}, {3, "abc", false}, {2, "", true},
      {1, "", false},   {1, "a", false},   {2, "a", false},   {3, "a", true},
  };
  for (const Case& c : cases) {
    LogCapture log;
    SWritePacket p(1);
    // With the 28 header bytes counted, this filler leaves exactly `room` bytes before the limit.
    p.WriteBytes(Bytes(static_cast<size_t>(SWritePacket::LenLimit - 28 - c.room), 0));
    const Bytes before = p.PacketBytes();
    p.WriteString(c.text);
    const std::string name = std::to_string(c.room) + " left for \"" + c.text + "\"";
    EXPECT_LE(p.PacketLen, SWritePacket::LenLimit) << name;
    // The length field and the buffer must agree after a refusal too, or the receiver would cut
    // the stream in the wrong place.
    EXPECT_EQ(p.PacketLen, static_cast<int32_t>(p.dataBuffers.size())) << name;
    if (c.fits) {
      EXPECT_EQ(p.dataBuffers.size(), before.size() + 2 + std::strlen(c.text)) << name;
      EXPECT_EQ(log.Count("too Large!"), 0) << name;
    } else {
      EXPECT_EQ(p.PacketBytes(), before) << name;
      // Exactly one line may appear: the string is refused as a unit, with no second report for
      // its count or its bytes.
      EXPECT_EQ(log.Count("too Large!"), 1) << name;
      EXPECT_EQ(log.SeverityOf("WriteString error!too Large!"), engine::LogSeverity::Error) << name;
    }
  }
}

TEST(PacketRead, ParsesTheHeaderAndLeavesTheCursorAtTheEnd) {
  LogCapture log;
  SWritePacket w(7);
  w.WriteInt(5);
  SReadPacket r(w.PacketBytes());
  EXPECT_EQ(r.Version, 0x1001);
  EXPECT_EQ(r.MesgId, 7);
  EXPECT_EQ(r.PacketLen, 32);
  EXPECT_EQ(r.Body, (Bytes{0, 0, 0, 5}));
  EXPECT_FALSE(r.Malformed());
  EXPECT_EQ(r.curPos, 32);

  // The cursor is at the end, so the read yields 0, logs a line and does not move. After SeekBody
  // the same call finds the 5.
  EXPECT_EQ(r.ReadInt(), 0);
  EXPECT_EQ(log.Count("[Debug] ReadInt error!"), 1);
  EXPECT_EQ(r.curPos, 32);

  r.SeekBody();
  EXPECT_EQ(r.ReadInt(), 5);
}

TEST(PacketRead, EveryValueReadsBackAsWritten) {
  SWritePacket w(12);
  w.WriteByte(200);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteShort(-12345);
  w.WriteInt(-123456789);
  w.WriteInt64(-1234567890123456789);
  w.WriteString("hole \xE6\xB4\x9E");
  w.WriteString("");
  w.WriteBytes(Bytes{1, 2, 3});
  SReadPacket r(w.PacketBytes());
  // The packet carries no type marks, so the reads below must follow the order of the writes.
  r.SeekBody();
  EXPECT_EQ(r.ReadByte(), 200);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadShort(), -12345);
  EXPECT_EQ(r.ReadInt(), -123456789);
  EXPECT_EQ(r.ReadInt64(), -1234567890123456789);
  EXPECT_EQ(r.ReadString(), "hole \xE6\xB4\x9E");
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadBytes(3), (Bytes{1, 2, 3}));
  // The sizes add up to the whole packet: 28 of header, 17 for the numbers and booleans, 2 + 8 for
  // the first string, 2 for the empty one and 3 raw bytes make 60.
  EXPECT_EQ(r.curPos, r.PacketLen);
  EXPECT_EQ(r.ReadBytes(1), std::nullopt);
}

TEST(PacketRead, AHeaderOnlyMessageHasAnEmptyBody) {
  SReadPacket r(Header(3, 28));
  EXPECT_TRUE(r.Body.empty());
  EXPECT_FALSE(r.Malformed());
  EXPECT_EQ(r.curPos, 28);
}

TEST(PacketRead, ReadsFailWithANeutralValueAndTheirOwnLine) {
  LogCapture log;
  SReadPacket r(Concat({Header(3, 31), {0, 9, 0x41}}));  // a string claiming 9 bytes, 1 there
  r.SeekBody();
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(log.Count("[Debug] ReadString error!"), 1);
  // The cursor moves past the two-byte count (28 + 2 = 30) but not into the text, so the one byte
  // that is there can still be read.
  EXPECT_EQ(r.curPos, 30);  // the count was consumed
  EXPECT_EQ(r.ReadByte(), 0x41);

  // The cursor is now at 31, the end. A negative count for ReadBytes is a failure as well, not an
  // empty result.
  const std::pair<std::function<bool()>, const char*> failures[] = {
      {[&] { return r.ReadByte() == 0; }, "ReadByte error!"},
      {[&] { return r.ReadShort() == 0; }, "ReadShort error!"},
      {[&] { return r.ReadInt64() == 0; }, "ReadInt64 error!"},
      {[&] { return !r.ReadBoolean(); }, "ReadBoolean error!"},
      {[&] { return !r.ReadBytes(1).has_value(); }, "ReadBytes error!"},
      {[&] { return !r.ReadBytes(-1).has_value(); }, "ReadBytes error!"},
  };
  for (const auto& [read, message] : failures) {
    log.clear();
    EXPECT_TRUE(read()) << message;
    // A neutral value such as 0 or false could also be real data, so the log line is what tells a
    // failed read apart.
    EXPECT_EQ(log.Count(message), 1) << message;
    EXPECT_EQ(r.curPos, 31) << message;
  }
}

TEST(PacketRead, ANegativeStringCountIsRefused) {
  LogCapture log;
  // The count 0xFFFE is read as a signed short, -2. It is consumed, and the two bytes after it
  // stay readable as 0x4142.
  SReadPacket r(Concat({Header(3, 32), {0xFF, 0xFE, 0x41, 0x42}}));
  r.SeekBody();
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(log.Count("ReadString error!"), 1);
  EXPECT_EQ(r.ReadShort(), 0x4142);
}

// The declared length bounds reads, but bytes that never arrived are never
// read: the packet says it is malformed and reads past the received bytes fail.
TEST(PacketRead, ADeclaredLengthBeyondTheBytesIsReportedNotRead) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t declared;
  };
  // The first two cases hold 30 bytes and declare 40 and 10; the other two are bare 28-byte
  // headers with the extreme values of a signed length.
  const Case cases[] = {
      {"longer than received", Concat({Header(3, 40), {1, 2}}), 40},
      {"shorter than the header", Concat({Header(3, 10), {1, 2}}), 10},
      {"huge",
       {0x10, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0x7FFFFFFF},
      {"negative",
       {0x10, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       INT32_MIN},
  };
  for (const Case& c : cases) {
    LogCapture log;
    SReadPacket r(c.bytes);
    EXPECT_EQ(r.PacketLen, c.declared) << c.name;
    EXPECT_TRUE(r.Malformed()) << c.name;
    EXPECT_EQ(log.SeverityOf("SReadPacket: declared length"), engine::LogSeverity::Error) << c.name;
    EXPECT_TRUE(r.Body.empty()) << c.name;
    // One received byte is left and a short needs two. In the first case the read would end at 31,
    // within the declared 40 but past the 30 bytes that came.
    r.curPos = static_cast<int32_t>(c.bytes.size()) - 1;
    EXPECT_EQ(r.ReadShort(), 0) << c.name;
    // A cursor before the start must fail too, rather than index in front of the buffer.
    r.curPos = -4;
    EXPECT_EQ(r.ReadInt(), 0) << c.name;
  }
}

TEST(PacketRead, TooFewBytesForAHeader) {
  LogCapture log;
  // The version takes two of the four bytes, so the four-byte length finds only two and reads as
  // 0.
  const Bytes bytes = {0x10, 0x01, 0, 0};
  SReadPacket r(bytes);
  EXPECT_EQ(r.Version, 0x1001);
  EXPECT_EQ(r.PacketLen, 0);
  EXPECT_EQ(r.MesgId, 0);
  EXPECT_TRUE(r.Malformed());
  EXPECT_TRUE(r.Body.empty());
  EXPECT_EQ(log.Count("ReadInt error!"), 1);
}

TEST(PacketRead, InvalidUtf8BecomesReplacementCharacters) {
  SWritePacket w(1);
  // The literal is split because a hex escape takes every hex digit that follows: written
  // together, the letters b and c would become part of the escapes before them.
  w.WriteString(
      "a\xFF"
      "b\xE6\xB4"
      "c\xED\xA0\x80");
  SReadPacket r(w.PacketBytes());
  r.SeekBody();
  // Each invalid byte here becomes its own U+FFFD: one for FF, two for the sequence cut short
  // after E6 B4, and three for ED A0 80, which encodes a surrogate.
  EXPECT_EQ(r.ReadString(),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---- framing of the received byte stream ----

std::vector<Bytes> Frame(Bytes& cache, vorn::FramingResult* result = nullptr) {
  std::vector<Bytes> out;
  // The callback gets a view of the bytes, so each message is copied to outlive the call.
  const auto r =
      vorn::TakeMessages(cache, [&](std::span<const uint8_t> m) { out.emplace_back(m.begin(), m.end()); });
  if (result) *result = r;
  return out;
}

TEST(ReceiveFraming, TakesWholeMessagesAndKeepsTheRest) {
  SWritePacket a(1);
  a.WriteInt(10);
  SWritePacket b(2);
  b.WriteString("two");
  const Bytes stream = Concat({a.PacketBytes(), b.PacketBytes()});
  // Cut the stream at every point: the messages come out whole, in order, once.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    // The first call sees only the bytes before the cut and the second gets its remainder plus the
    // rest. The messages are 32 and 33 bytes long: with a cut at 40 the first call takes 32 and
    // keeps 8, and the second completes the other 33.
    Bytes cache(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
    std::vector<Bytes> got = Frame(cache);
    cache.insert(cache.end(), stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end());
    for (Bytes& m : Frame(cache)) got.push_back(std::move(m));
    ASSERT_EQ(got.size(), 2u) << cut;
    EXPECT_EQ(got[0], a.PacketBytes()) << cut;
    EXPECT_EQ(got[1], b.PacketBytes()) << cut;
    EXPECT_TRUE(cache.empty()) << cut;
  }
}

TEST(ReceiveFraming, ALengthNoMessageCanHaveStopsTheStream) {
  // 27 is one less than a bare header and LenLimit + 1 is one more than a writer can produce, so
  // both edges of the allowed range are tried.
  for (const int32_t bad : {0, 27, SWritePacket::LenLimit + 1, -1, INT32_MIN}) {
    Bytes good = SWritePacket(1).PacketBytes();
    Bytes broken = SWritePacket(2).PacketBytes();
    const uint32_t u = static_cast<uint32_t>(bad);
    // Overwrites the length field in bytes 2 to 5, high byte first: 27 becomes 00 00 00 1B and -1
    // becomes four FF bytes.
    broken[2] = static_cast<uint8_t>(u >> 24), broken[3] = static_cast<uint8_t>(u >> 16);
    broken[4] = static_cast<uint8_t>(u >> 8), broken[5] = static_cast<uint8_t>(u);
    Bytes cache = Concat({good, broken, good});
    vorn::FramingResult result;
    const auto got = Frame(cache, &result);
    EXPECT_EQ(got.size(), 1u) << bad;
    EXPECT_TRUE(result.broken) << bad;
    EXPECT_EQ(result.badLength, bad);
    // Only the first message is taken. The broken one and the good one behind it stay in the
    // cache, 2 * 28 = 56 bytes, since without a valid length the next start is unknown.
    EXPECT_EQ(cache.size(), 2 * good.size()) << bad;
  }
  // The largest message a writer may produce still frames.
  SWritePacket biggest(3);
  biggest.WriteBytes(Bytes(SWritePacket::LenLimit - 28, 7));
  Bytes cache = biggest.PacketBytes();
  vorn::FramingResult result;
  EXPECT_EQ(Frame(cache, &result).size(), 1u);
  EXPECT_FALSE(result.broken);
}

TEST(ReceiveFraming, ACeilingBelowTheWritersStopsAtTheFirstLongerHeader) {
  SWritePacket small(1);
  // The totals are 100 and 101 bytes with the header, one on the ceiling passed below and one just
  // above it.
  small.WriteBytes(Bytes(100 - 28, 1));
  SWritePacket large(2);
  large.WriteBytes(Bytes(101 - 28, 2));
  // Only the header of the long message has come: it is refused before its body is awaited.
  Bytes header = large.PacketBytes();
  header.resize(28);
  Bytes cache = Concat({small.PacketBytes(), header});
  std::vector<Bytes> got;
  const auto result = vorn::TakeMessages(
      cache, [&](std::span<const uint8_t> m) { got.emplace_back(m.begin(), m.end()); }, 100);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], small.PacketBytes());
  EXPECT_TRUE(result.broken);
  EXPECT_EQ(result.badLength, 101);
  // The refused header is left in the cache, just as a broken length is under the default ceiling.
  EXPECT_EQ(cache.size(), 28u);
}

}  // namespace
