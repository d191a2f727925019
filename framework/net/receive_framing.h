#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vorn {

// What cutting messages off the receive cache came to.
struct FramingResult {
  int messages = 0;       // complete messages taken
  bool broken = false;    // a header declares a length no message can have
  int32_t badLength = 0;  // that length
};

// Takes every complete message off the front of `cache`, in order, and hands
// each one's bytes to `onMessage`; an incomplete message stays for the next
// read. A header whose length field is below the header size or above the
// largest message a writer may produce stops the loop (the stream cannot be
// re-synchronised); the cache then starts at that header.
FramingResult TakeMessages(std::vector<uint8_t>& cache,
                           const std::function<void(std::span<const uint8_t>)>& onMessage);
// The same with a lower ceiling than a writer's: a server that knows its
// peers send only small messages stops at a header that declares more than
// `maxLength`, before it has waited for (and kept) those bytes.
FramingResult TakeMessages(std::vector<uint8_t>& cache,
                           const std::function<void(std::span<const uint8_t>)>& onMessage, int32_t maxLength);

// Frames one datagram on its own: datagrams may be lost or reordered, so no
// byte of one belongs to the next. True when it holds one or more
// whole messages and nothing else: each goes to `onMessage`, in order. False
// otherwise, and nothing goes out.
bool TakeDatagram(std::span<const uint8_t> datagram,
                  const std::function<void(std::span<const uint8_t>)>& onMessage);

}  // namespace vorn
