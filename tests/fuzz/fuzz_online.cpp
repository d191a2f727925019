// Arbitrary bytes as what a client sends the match server, and as what the
// server sends a client: every message a decoder takes must encode back to
// itself, and no input may make a decoder, the framing at the server's
// ceiling or the reading of a snapshot against a state crash or read past
// the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "framework/net/receive_framing.h"
#include "game/online/codec.h"
#include "game/online/world_state.h"

namespace {

using namespace sinkhole::online;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A state of twenty holes with a few buildings down, for snapshots to be read against.
const WorldState& Base() {
  static const WorldState base = [] {
    WorldState s;
    s.tick = 3;
    s.holes.resize(kMaxSeats);
    s.down = {1, 2, 3, 100};
    return s;
  }();
  return base;
}

void ServerSide(std::span<const uint8_t> bytes) {
  const auto decoded = DecodeClientMessage(bytes);
  Check(decoded.message.has_value() == decoded.error.empty());
  if (!decoded) return;
  const auto again = DecodeClientMessage(Encode(*decoded.message).PacketBytes());
  Check(again && *again.message == *decoded.message);
}

void ClientSide(std::span<const uint8_t> bytes) {
  const auto decoded = DecodeServerMessage(bytes);
  if (!decoded) return;
  const auto again = DecodeServerMessage(Encode(*decoded.message).PacketBytes());
  Check(again && *again.message == *decoded.message);
  if (const auto* s = std::get_if<Snapshot>(&*decoded.message)) {
    std::string error;
    for (const WorldState* base : {static_cast<const WorldState*>(nullptr), &Base()}) {
      const auto state = ApplySnapshot(*s, base, error);
      Check(state || !error.empty());
      if (state) Check(state->holes.size() <= kMaxSeats && state->down.size() <= kBuildingIdLimit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::SetLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  // The whole input as one message, with its length made to fit so that the body is what is tried.
  std::vector<uint8_t> whole(input.begin(), input.end());
  if (whole.size() >= 6) {
    const auto n = static_cast<uint32_t>(whole.size());
    whole[2] = static_cast<uint8_t>(n >> 24), whole[3] = static_cast<uint8_t>(n >> 16);
    whole[4] = static_cast<uint8_t>(n >> 8), whole[5] = static_cast<uint8_t>(n);
  }
  ServerSide(input);
  ServerSide(whole);
  ClientSide(whole);

  // The input as the stream a client sends, framed as the server frames it.
  std::vector<uint8_t> cache(input.begin(), input.end());
  vorn::TakeMessages(
      cache,
      [](std::span<const uint8_t> m) {
        Check(m.size() <= static_cast<size_t>(kMaxClientMessage));
        ServerSide(m);
      },
      kMaxClientMessage);
  return 0;
}
