/*
 * Builds and reads the packets that pass between the front and a match process. The Relay
 * functions write an id and then the fields that go with it; DecodeRelay reads the id first and
 * takes the same fields in the same order, so a change on one side needs its twin on the other. A
 * message that does not read cleanly comes back as an error and no RelayMessage.
 */
#include "server/relay.h"

#include "game/online/field_reader.h"

namespace sinkhole::server {
namespace {

using online::FieldReader;
using vorn::SWritePacket;

SWritePacket Start(RelayId id) { return SWritePacket(static_cast<int16_t>(id)); }

SWritePacket Carrying(RelayId id, uint8_t seat, std::span<const uint8_t> packet) {
  SWritePacket p = Start(id);
  p.WriteByte(seat);
  p.WriteBytes(packet);
  return p;
}

MatchSetup ReadSetup(FieldReader& r) {
  MatchSetup s;
  s.matchId = r.U32();
  const uint8_t kind = r.Byte();
  // A failed Require does not leave this function; DecodeRelay turns it into an error when it
  // calls Finish.
  r.Require(kind == 1 || kind == 2, "a kind of match this server does not run");
  s.kind = static_cast<online::MatchKind>(kind);
  const int count = r.Count(r.Byte(), online::kMaxSeats, 4, "people");
  for (int i = 0; i < count && !r.Failed(); ++i) {
    PersonSeat p;
    p.name = r.Text(online::kMaxNameBytes);
    p.skin = r.I16();
    s.people.push_back(std::move(p));
  }
  return s;
}

}  // namespace

SWritePacket RelaySetup(const MatchSetup& setup) {
  SWritePacket p = Start(RelayId::Setup);
  p.WriteInt(static_cast<int32_t>(setup.matchId));
  p.WriteByte(static_cast<uint8_t>(setup.kind));
  // The count travels in one byte, and the reader holds it to kMaxSeats.
  p.WriteByte(static_cast<uint8_t>(setup.people.size()));
  for (const PersonSeat& person : setup.people) {
    p.WriteString(person.name);
    p.WriteShort(person.skin);
  }
  return p;
}

SWritePacket RelayFromSeat(uint8_t seat, std::span<const uint8_t> packet) {
  return Carrying(RelayId::FromSeat, seat, packet);
}

SWritePacket RelaySeatLeft(uint8_t seat) {
  SWritePacket p = Start(RelayId::SeatLeft);
  p.WriteByte(seat);
  return p;
}

SWritePacket RelayFinish() { return Start(RelayId::Finish); }

SWritePacket RelayToSeat(uint8_t seat, std::span<const uint8_t> packet) {
  return Carrying(RelayId::ToSeat, seat, packet);
}

SWritePacket RelayMatchOver() { return Start(RelayId::MatchOver); }

online::Decoded<RelayMessage> DecodeRelay(std::span<const uint8_t> bytes) {
  FieldReader r(bytes);
  RelayMessage m;
  // The cast may give a value that RelayId does not name; the default case below refuses it.
  m.id = static_cast<RelayId>(r.MesgId());
  switch (m.id) {
    case RelayId::Setup:
      m.setup = ReadSetup(r);
      break;
    case RelayId::FromSeat:
    case RelayId::ToSeat:
      m.seat = r.Byte();
      // Rest takes whatever is left, so the packet has to stay the last field, as Carrying writes
      // it.
      m.packet = r.Rest();
      r.Require(m.packet.size() >= static_cast<size_t>(vorn::SPacket::PACKET_HEAD),
                "a relayed message cut short");
      break;
    case RelayId::SeatLeft:
      m.seat = r.Byte();
      break;
    case RelayId::Finish:
    case RelayId::MatchOver:
      break;
    default:
      r.Require(false, "a relay message of no known kind");
  }
  if (!r.Finish()) return {std::nullopt, r.Error()};
  return {std::move(m), {}};
}

}  // namespace sinkhole::server
