#pragma once

// Encoding and decoding of the messages: pure functions. A decoder takes one
// whole framed message and either returns it or says why not; it never reads
// past the message, and refuses unknown ids, counts that cannot fit, values
// out of range and bytes after the last field.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/net/packet.h"
#include "game/online/messages.h"

namespace sinkhole::online {

vorn::SWritePacket Encode(const Hello& m);
vorn::SWritePacket Encode(const HelloOk& m);
vorn::SWritePacket Encode(const Refused& m);
vorn::SWritePacket Encode(const Join& m);
vorn::SWritePacket Encode(const Joined& m);
vorn::SWritePacket Encode(const Input& m);
vorn::SWritePacket Encode(const Snapshot& m);
vorn::SWritePacket Encode(const Ack& m);
vorn::SWritePacket Encode(const Event& m);
vorn::SWritePacket Encode(const Result& m);
vorn::SWritePacket Encode(const Ping& m);
vorn::SWritePacket Encode(const Pong& m);
vorn::SWritePacket Encode(const Bye& m);
vorn::SWritePacket Encode(const ClientMessage& m);
vorn::SWritePacket Encode(const ServerMessage& m);

template <class Message>
struct Decoded {
  std::optional<Message> message;
  std::string error;  // why there is none
  explicit operator bool() const { return message.has_value(); }
};

// What the server reads from a client.
Decoded<ClientMessage> DecodeClientMessage(std::span<const uint8_t> bytes);
// What a client reads from the server.
Decoded<ServerMessage> DecodeServerMessage(std::span<const uint8_t> bytes);

// The id of a framed message, without decoding its body.
std::optional<MesgId> PeekMesgId(std::span<const uint8_t> bytes);

// A name others may be shown: 1 to kMaxNameChars characters of UTF-8 within
// kMaxNameBytes, none of them a control character.
bool IsPlayerName(std::string_view name);

}  // namespace sinkhole::online
