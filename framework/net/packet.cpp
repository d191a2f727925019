/*
 * Builds and parses the byte images of messages. A writer appends each field through AddData,
 * which refreshes the length field, so the image can be sent after any write. A reader takes the
 * header in its constructor and then moves curPos forward through typed reads. Both sides check
 * Fits before touching the buffer and share Convert for byte order.
 */
#include "framework/net/packet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "framework/core/log.h"

namespace vorn {
namespace {

// Moves the lowest byte of `in` to the end of `out` on each pass: 0x1234 gives 0x34, then 0x3412.
// The work is unsigned so that a negative value shifts in zeros, not sign bits.
template <class T>
T ByteSwap(T value) {
  using U = std::make_unsigned_t<T>;
  U in = static_cast<U>(value);
  U out = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    out = static_cast<U>((out << 8) | (in & 0xFF));
    in = static_cast<U>(in >> 8);
  }
  return static_cast<T>(out);
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if there is none.
size_t Utf8SequenceLength(std::span<const uint8_t> s) {
  // The caller must pass at least one byte; DecodeUtf8's loop condition ensures it.
  const uint8_t b = s[0];
  if (b < 0x80) return 1;
  size_t len = 0;
  // Bounds for the second byte only, narrowed below for certain lead bytes; later bytes may use
  // the whole 0x80 to 0xBF range.
  uint8_t lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // The size test comes first, so a sequence cut off by the end of the input is refused before
  // s[1] is read.
  if (s.size() < len || s[1] < lo || s[1] > hi) return 0;
  for (size_t i = 2; i < len; ++i) {
    if (s[i] < 0x80 || s[i] > 0xBF) return 0;
  }
  return len;
}

// Text from received bytes; every byte that does not start a well-formed
// sequence becomes U+FFFD, so what the game gets is always valid UTF-8.
std::string DecodeUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t len = Utf8SequenceLength(bytes);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping a single byte keeps good text right after a bad one: E4 41 becomes U+FFFD and
      // then "A".
      bytes = bytes.subspan(1);
    } else {
      out.append(reinterpret_cast<const char*>(bytes.data()), len);
      bytes = bytes.subspan(len);
    }
  }
  return out;
}

}  // namespace

// ---- SPacket ----

SPacket::SPacket(std::span<const uint8_t> bytes)
    : dataBuffers(bytes.begin(), bytes.end()), PacketLen(static_cast<int32_t>(bytes.size())) {}

SPacket::SPacket(int16_t mesgId) : MesgId(mesgId) {}

template <class T>
T SPacket::Convert(T value) const {
  // Swapping is its own inverse, so the same call serves writing and reading.
  if (HostToNetwork && std::endian::native == std::endian::little) return ByteSwap(value);
  return value;
}

void SPacket::AddData(std::span<const uint8_t> bytes) {
  dataBuffers.insert(dataBuffers.end(), bytes.begin(), bytes.end());
  ChangePocketLen();
}

void SPacket::ChangePocketLen() {
  // The writer's first two bytes end here, with PacketLen still 0; the field exists once the image
  // reaches 6 bytes.
  if (dataBuffers.size() < static_cast<size_t>(PACKET_VER + PACKET_LEN)) return;
  PacketLen = static_cast<int32_t>(dataBuffers.size());
  const int32_t field = Convert(PacketLen);
  std::memcpy(dataBuffers.data() + PACKET_VER, &field, sizeof field);
}

// ---- SWritePacket ----

SWritePacket::SWritePacket(int16_t id) : SPacket(id) {
  WriteShort(0x1001);
  WriteInt(0);
  WriteShort(0);
  WriteShort(MesgId);
  WriteShort(0);
  WriteInt64(srcid);
  WriteInt64(desid);
}

template <class T>
void SWritePacket::WriteValue(T value, const char* failure) {
  // The limit itself is allowed: 4 bytes fit at length 20476 but not at 20477.
  if (!Fits(sizeof(T))) {
    Log::Error(failure);
    return;
  }
  const T wire = Convert(value);
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &wire, sizeof(T));
  AddData(bytes);
}

void SWritePacket::WriteByte(uint8_t value) { WriteValue(value, "WriteByte error!too Large!"); }
void SWritePacket::WriteShort(int16_t value) { WriteValue(value, "WriteShort error!too Large!"); }
void SWritePacket::WriteInt(int32_t value) { WriteValue(value, "WriteInt error!too Large!"); }
void SWritePacket::WriteInt64(int64_t value) { WriteValue(value, "WriteInt64 error!too Large!"); }
void SWritePacket::WriteBoolean(bool value) {
  WriteValue(static_cast<uint8_t>(value ? 1 : 0), "WriteBoolean error!too Large!");
}

void SWritePacket::WriteBytes(std::span<const uint8_t> bytes) {
  if (!Fits(bytes.size())) {
    Log::Error("WriteByte error!too Large!");
    return;
  }
  AddData(bytes);
}

void SWritePacket::WriteString(std::string_view text) {
  // The count and the bytes go in together or not at all: a count alone, or
  // bytes past the limit, would make a message the receiver cannot frame.
  if (!Fits(sizeof(int16_t) + text.size())) {
    Log::Error("WriteString error!too Large!");
    return;
  }
  // The count is in bytes, not characters. Fits has capped it far below the int16 maximum of
  // 32767, so the cast loses nothing.
  WriteShort(static_cast<int16_t>(text.size()));
  AddData(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// ---- SReadPacket ----

SReadPacket::SReadPacket(std::span<const uint8_t> bytes) : SPacket(bytes) {
  // The base constructor set PacketLen to the received size, which bounds these first two reads;
  // from the next line on the declared length does. A declared 10 leaves room for Seq and MesgId,
  // and the later fields read as 0.
  Version = ReadShort();
  PacketLen = ReadInt();
  Seq = ReadShort();
  MesgId = ReadShort();
  SubCommand = ReadShort();
  Srcid = ReadInt64();
  Desid = ReadInt64();
  malformed_ = PacketLen < PACKET_HEAD || static_cast<size_t>(PacketLen) > dataBuffers.size();
  if (malformed_) {
    Log::Error("SReadPacket: declared length ", PacketLen, " does not fit the ", dataBuffers.size(),
               " bytes received");
  }
  // In 64 bits: a declared length near the int32 minimum must not wrap around.
  const int64_t bodyLen = std::max<int64_t>(-1, int64_t{PacketLen} - PACKET_HEAD);
  // A declared 40 gives a 12-byte body; a declared 20 gives -1, which ReadBytes refuses, leaving
  // Body empty. A successful read leaves the cursor behind the body, hence SeekBody.
  Body =
      ReadBytes(static_cast<int32_t>(std::min<int64_t>(bodyLen, INT32_MAX))).value_or(std::vector<uint8_t>());
}

// Within the declared length and within the bytes that actually arrived.
bool SReadPacket::Fits(int64_t count) const {
  // Counts can come off the wire as signed numbers, and curPos is public, so either may be
  // negative.
  if (count < 0 || curPos < 0) return false;
  const int64_t end = static_cast<int64_t>(curPos) + count;
  return end <= PacketLen && end <= static_cast<int64_t>(dataBuffers.size());
}

template <class T>
T SReadPacket::ReadValue(const char* failure) {
  // A refused read leaves the cursor where it was, so a shorter read may still succeed.
  if (!Fits(sizeof(T))) {
    Log::Debug(failure);
    return T{};
  }
  T wire;
  std::memcpy(&wire, dataBuffers.data() + curPos, sizeof(T));
  curPos += static_cast<int32_t>(sizeof(T));
  return Convert(wire);
}

uint8_t SReadPacket::ReadByte() { return ReadValue<uint8_t>("ReadByte error!"); }
int16_t SReadPacket::ReadShort() { return ReadValue<int16_t>("ReadShort error!"); }
int32_t SReadPacket::ReadInt() { return ReadValue<int32_t>("ReadInt error!"); }
int64_t SReadPacket::ReadInt64() { return ReadValue<int64_t>("ReadInt64 error!"); }

bool SReadPacket::ReadBoolean() {
  if (!Fits(1)) {
    Log::Debug("ReadBoolean error!");
    return false;
  }
  return dataBuffers[curPos++] != 0;
}

// An empty vector is a successful read of zero bytes; nullopt means that the length was negative
// or did not fit.
std::optional<std::vector<uint8_t>> SReadPacket::ReadBytes(int32_t len) {
  if (!Fits(len)) {
    Log::Debug("ReadBytes error!");
    return std::nullopt;
  }
  const auto first = dataBuffers.begin() + curPos;
  std::vector<uint8_t> out(first, first + len);
  curPos += len;
  return out;
}

// When the text does not fit, the two count bytes stay consumed.
std::string SReadPacket::ReadString() {
  const int16_t count = ReadShort();
  if (!Fits(count)) {
    Log::Debug("ReadString error!");
    return {};
  }
  std::string text = DecodeUtf8(std::span(dataBuffers).subspan(curPos, count));
  // Advances by the size on the wire; the decoded text can be longer, since each bad byte turns
  // into three.
  curPos += count;
  return text;
}

}  // namespace vorn
