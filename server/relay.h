#pragma once

// What the front and a match process say to each other over their socket
// pair, framed like every packet. The client's messages travel inside it
// whole, with the seat they come from or go to.
#include <cstdint>
#include <span>
#include <vector>

#include "framework/net/packet.h"
#include "game/online/codec.h"
#include "server/match_host.h"

namespace sinkhole::server {

enum class RelayId : int16_t {
  Setup = 101,      // front → match: the match and its people, first of all
  FromSeat = 102,   // front → match: a message a person's client sent
  SeatLeft = 103,   // front → match: a person's client went
  Finish = 104,     // front → match: the server stops; end with a result
  ToSeat = 105,     // match → front: a message for one person, or for all
  MatchOver = 106,  // match → front: nothing more will come; the process ends
};

// The seat of ToSeat that means every person of the match.
inline constexpr uint8_t kEveryone = 255;

struct RelayMessage {
  RelayId id = RelayId::Setup;
  uint8_t seat = 0;             // FromSeat, SeatLeft, ToSeat
  std::vector<uint8_t> packet;  // FromSeat, ToSeat
  MatchSetup setup;             // Setup
};

vorn::SWritePacket RelaySetup(const MatchSetup& setup);
vorn::SWritePacket RelayFromSeat(uint8_t seat, std::span<const uint8_t> packet);
vorn::SWritePacket RelaySeatLeft(uint8_t seat);
vorn::SWritePacket RelayFinish();
vorn::SWritePacket RelayToSeat(uint8_t seat, std::span<const uint8_t> packet);
vorn::SWritePacket RelayMatchOver();

online::Decoded<RelayMessage> DecodeRelay(std::span<const uint8_t> bytes);

}  // namespace sinkhole::server
