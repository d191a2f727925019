// Arbitrary byte streams, cut into reads at arbitrary points, go through the
// receive framing, and the whole input through the datagram framing; every
// framed message and the whole input also go through the packet parser and
// its typed readers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/platform/log.h"
#include "framework/net/packet.h"
#include "framework/net/receive_framing.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Reads the body with the typed readers, each read chosen by the byte before it.
void ReadBody(vorn::SReadPacket& p) {
  p.SeekBody();
  for (int step = 0; step < 256; ++step) {
    const int32_t before = p.curPos;
    switch (p.ReadByte() % 7) {
      case 0:
        p.ReadShort();
        break;
      case 1:
        p.ReadInt();
        break;
      case 2:
        p.ReadInt64();
        break;
      case 3:
        p.ReadBoolean();
        break;
      case 4:
        p.ReadString();
        break;
      case 5:
        p.ReadBytes(p.ReadShort());
        break;
      default:
        p.ReadBytes(p.ReadByte());
        break;
    }
    const bool stayed = p.curPos == before;
    Check(stayed || (p.curPos > before && p.curPos <= p.PacketLen &&
                     static_cast<size_t>(p.curPos) <= p.dataBuffers.size()));
    if (p.curPos == before) return;
  }
}

// A framed message is one the parser takes whole.
void CheckFramed(std::span<const uint8_t> m) {
  Check(m.size() >= 28 && m.size() <= static_cast<size_t>(vorn::SWritePacket::LenLimit));
  vorn::SReadPacket p(m);
  Check(!p.Malformed() && static_cast<size_t>(p.PacketLen) == m.size() && p.Body.size() == m.size() - 28);
  ReadBody(p);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::SetLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data, size);

  // The whole input as one received message, however malformed.
  vorn::SReadPacket whole(input);
  Check(whole.Body.size() <= size);
  ReadBody(whole);

  // The first byte says how many reads the rest is cut into; the next bytes give their sizes.
  const size_t cuts = input[0] % 8;
  if (size < 1 + cuts) return 0;
  const std::span<const uint8_t> stream = input.subspan(1 + cuts);

  // The stream as one datagram: whole messages that make it up exactly, or nothing.
  std::vector<uint8_t> taken;
  const bool whole_messages = vorn::TakeDatagram(stream, [&](std::span<const uint8_t> m) {
    CheckFramed(m);
    taken.insert(taken.end(), m.begin(), m.end());
  });
  Check(whole_messages ? std::equal(taken.begin(), taken.end(), stream.begin(), stream.end())
                       : taken.empty());

  std::vector<uint8_t> cache;
  std::vector<uint8_t> framed;
  bool broken = false;
  size_t fed = 0;
  for (size_t i = 0; i <= cuts && !broken; ++i) {
    const size_t take = i < cuts ? std::min<size_t>(input[1 + i], stream.size() - fed) : stream.size() - fed;
    cache.insert(cache.end(), stream.begin() + static_cast<std::ptrdiff_t>(fed),
                 stream.begin() + static_cast<std::ptrdiff_t>(fed + take));
    fed += take;
    const vorn::FramingResult r = vorn::TakeMessages(cache, [&](std::span<const uint8_t> m) {
      CheckFramed(m);
      framed.insert(framed.end(), m.begin(), m.end());
    });
    broken = r.broken;
  }
  // Nothing lost, nothing made up: the framed messages and the cache are the stream fed so far.
  Check(framed.size() + cache.size() == fed);
  // The two framings agree: a datagram is good exactly when the stream frames to its end.
  Check(whole_messages == (!broken && cache.empty() && !stream.empty()));
  framed.insert(framed.end(), cache.begin(), cache.end());
  Check(std::equal(framed.begin(), framed.end(), stream.begin()));
  return 0;
}
