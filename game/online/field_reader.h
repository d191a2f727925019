#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/net/packet.h"

namespace sinkhole::online {

// Reads the body of one received packet field by field, holding a hostile
// peer to the bounds: every read first checks that its bytes are there, the
// first failure sticks (later reads yield 0 and change nothing) and keeps its
// reason. So a decoder reads on and checks once at its end.
class FieldReader {
 public:
  // The whole message: a header whose length is not the byte count, or that
  // another framework wrote, fails at once.
  explicit FieldReader(std::span<const uint8_t> message);

  int16_t MesgId() const { return packet_ ? packet_->MesgId : 0; }

  uint8_t Byte();
  uint16_t U16();
  int16_t I16();
  uint32_t U32();
  int32_t I32();
  int64_t I64();
  // Only 0 or 1.
  bool Flag();
  // A text of at most `maxBytes` bytes of well-formed UTF-8.
  std::string Text(int maxBytes);
  // Every byte left, as one field that runs to the message's end.
  std::vector<uint8_t> Rest();

  // Fails the read with `why` unless `ok`; returns `ok`.
  bool Require(bool ok, const char* why);
  // A count of items of at least `itemBytes` each, refused when more than
  // `max` or more than the bytes left could hold.
  int Count(int value, int max, int itemBytes, const char* what);

  size_t Left() const;
  // True when every read held and no byte is left over.
  bool Finish();
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  bool Has(size_t count, const char* what);

  // None when the header does not hold: nothing is read from such bytes.
  std::optional<vorn::SReadPacket> packet_;
  std::string error_;
};

}  // namespace sinkhole::online
