/*
 * Guards the reads of a received packet's body. The constructor checks the header and only then
 * creates the packet's reader; otherwise error_ is set and nothing is read. The number and text
 * reads go through Has, which compares the bytes left with those needed before the position moves.
 * All methods share error_: once set it keeps its first reason, and later reads return zero or
 * empty values.
 */
#include "game/online/field_reader.h"

#include <string_view>

namespace sinkhole::online {
namespace {

constexpr uint8_t kFrameworkVersionHigh = 0x10;
constexpr uint8_t kFrameworkVersionLow = 0x01;

// High byte first, with the header counted in: 0, 0, 1, 4 means 260 bytes in all. The caller must
// have checked that these bytes exist.
uint32_t DeclaredLength(std::span<const uint8_t> m) {
  return (uint32_t{m[2]} << 24) | (uint32_t{m[3]} << 16) | (uint32_t{m[4]} << 8) | uint32_t{m[5]};
}

}  // namespace

FieldReader::FieldReader(std::span<const uint8_t> message) {
  // Checked before the packet's own reader sees the bytes, which would log every short read.
  if (message.size() < static_cast<size_t>(vorn::SPacket::PACKET_HEAD) ||
      DeclaredLength(message) != message.size()) {
    error_ = "the header's length is not the message's";
    return;
  }
  if (message[0] != kFrameworkVersionHigh || message[1] != kFrameworkVersionLow) {
    error_ = "not a packet of this framework";
    return;
  }
  packet_.emplace(message);
  packet_->SeekBody();
}

size_t FieldReader::Left() const {
  if (!packet_) return 0;
  // Has lets no read go past the end, so curPos stays within PacketLen and the subtraction cannot
  // wrap.
  return static_cast<size_t>(packet_->PacketLen) - static_cast<size_t>(packet_->curPos);
}

bool FieldReader::Has(size_t count, const char* what) {
  if (Failed()) return false;
  if (Left() < count) {
    error_ = std::string("cut short in ") + what;
    return false;
  }
  return true;
}

uint8_t FieldReader::Byte() { return Has(1, "a byte") ? packet_->ReadByte() : 0; }
uint16_t FieldReader::U16() { return Has(2, "a short") ? static_cast<uint16_t>(packet_->ReadShort()) : 0; }
int16_t FieldReader::I16() { return Has(2, "a short") ? packet_->ReadShort() : 0; }
uint32_t FieldReader::U32() { return Has(4, "an int") ? static_cast<uint32_t>(packet_->ReadInt()) : 0; }
int32_t FieldReader::I32() { return Has(4, "an int") ? packet_->ReadInt() : 0; }
int64_t FieldReader::I64() { return Has(8, "a long") ? packet_->ReadInt64() : 0; }

std::vector<uint8_t> FieldReader::Rest() {
  if (Failed()) return {};
  return packet_->ReadBytes(static_cast<int32_t>(Left())).value_or(std::vector<uint8_t>());
}

bool FieldReader::Flag() {
  const uint8_t b = Byte();
  Require(b <= 1, "a flag that is neither 0 nor 1");
  return b == 1;
}

std::string FieldReader::Text(int maxBytes) {
  if (!Has(2, "a text's length")) return {};
  const auto& bytes = packet_->dataBuffers;
  const size_t start = static_cast<size_t>(packet_->curPos);
  // Looks at the length without moving curPos, since ReadString reads it again.
  const int count = (bytes[start] << 8) | bytes[start + 1];
  if (!Require(count <= maxBytes, "a text longer than it may be")) return {};
  if (!Has(2 + static_cast<size_t>(count), "a text")) return {};
  // The packet's reader mends broken UTF-8: a text it had to mend was not well-formed.
  std::string text = packet_->ReadString();
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()) + start + 2,
                             static_cast<size_t>(count));
  if (!Require(text == raw, "a text that is not UTF-8")) return {};
  return text;
}

bool FieldReader::Require(bool ok, const char* why) {
  // The first reason stays, as later failures may merely follow from it.
  if (!ok && !Failed()) error_ = why;
  return ok && !Failed();
}

int FieldReader::Count(int value, int max, int itemBytes, const char* what) {
  if (Failed()) return 0;
  // For instance, 20 places of at least 13 bytes need 260 bytes left.
  if (value < 0 || value > max || static_cast<size_t>(value) * static_cast<size_t>(itemBytes) > Left()) {
    error_ = std::string("a count of ") + what + " that cannot be";
    return 0;
  }
  return value;
}

bool FieldReader::Finish() {
  // Without a packet Left is 0, so the header's error is the one that remains.
  Require(Left() == 0, "bytes after the message's last field");
  return !Failed();
}

}  // namespace sinkhole::online
