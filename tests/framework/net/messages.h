#pragma once

#include <cstdint>
#include <vector>

#include "framework/net/packet.h"

namespace net_test {

// The bytes of one message carrying a single int, as a peer sends them.
inline std::vector<uint8_t> Message(int16_t id, int32_t value) {
  vorn::SWritePacket p(id);
  p.WriteInt(value);
  return p.PacketBytes();
}

// Several messages back to back, as one read may hand them over.
inline std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace net_test
