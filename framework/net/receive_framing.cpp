/*
 * Cuts received bytes into messages by the big-endian length in each header, which counts the
 * header too. The stream path hands out messages as it scans and erases them from the cache at the
 * end, so a message split over several reads waits there. The datagram path walks its bytes twice,
 * first to check and then to deliver, and keeps nothing between calls.
 */
#include "framework/net/receive_framing.h"

#include <algorithm>

#include "framework/net/packet.h"

namespace vorn {
namespace {

// Needs at least six bytes. A length of FF FF FF FF comes out as -1 and so fails the lower bound
// in PossibleLength.
int32_t DeclaredLength(std::span<const uint8_t> header) {
  const uint32_t v = (uint32_t{header[2]} << 24) | (uint32_t{header[3]} << 16) | (uint32_t{header[4]} << 8) |
                     uint32_t{header[5]};
  return static_cast<int32_t>(v);
}

bool PossibleLength(int32_t length, int32_t maxLength = SWritePacket::LenLimit) {
  return length >= SPacket::PACKET_HEAD && length <= maxLength;
}

// The end of the message that starts at `at`, or 0 when no whole message starts there.
size_t MessageEnd(std::span<const uint8_t> bytes, size_t at) {
  if (bytes.size() - at < static_cast<size_t>(SPacket::PACKET_HEAD)) return 0;
  const int32_t length = DeclaredLength(bytes.subspan(at));
  if (!PossibleLength(length) || bytes.size() - at < static_cast<size_t>(length)) return 0;
  return at + static_cast<size_t>(length);
}

}  // namespace

FramingResult TakeMessages(std::vector<uint8_t>& cache,
                           const std::function<void(std::span<const uint8_t>)>& onMessage) {
  return TakeMessages(cache, onMessage, SWritePacket::LenLimit);
}

FramingResult TakeMessages(std::vector<uint8_t>& cache,
                           const std::function<void(std::span<const uint8_t>)>& onMessage,
                           int32_t maxLength) {
  FramingResult result;
  size_t start = 0;
  while (cache.size() - start >= static_cast<size_t>(SPacket::PACKET_HEAD)) {
    const std::span<const uint8_t> rest = std::span(cache).subspan(start);
    const int32_t length = DeclaredLength(rest);
    // The smaller limit wins, so a caller can lower the ceiling but not lift it above 20480.
    if (!PossibleLength(length, std::min(maxLength, SWritePacket::LenLimit))) {
      result.broken = true;
      result.badLength = length;
      break;
    }
    if (rest.size() < static_cast<size_t>(length)) break;
    // The span points into the cache, so the callback must not change the cache.
    onMessage(rest.first(static_cast<size_t>(length)));
    start += static_cast<size_t>(length);
    ++result.messages;
  }
  // One erase per read keeps many small messages in one read linear.
  cache.erase(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(start));
  return result;
}

bool TakeDatagram(std::span<const uint8_t> datagram,
                  const std::function<void(std::span<const uint8_t>)>& onMessage) {
  // Checked whole before any message goes out, so a bad datagram is dropped as one.
  size_t at = 0;
  while (at < datagram.size()) {
    // A real end is at least 28, so 0 can only mean failure.
    at = MessageEnd(datagram, at);
    if (at == 0) return false;
  }
  // An empty datagram skips the loop above and would otherwise count as good.
  if (datagram.empty()) return false;
  for (size_t start = 0; start < datagram.size();) {
    const size_t end = MessageEnd(datagram, start);
    onMessage(datagram.subspan(start, end - start));
    start = end;
  }
  return true;
}

}  // namespace vorn
