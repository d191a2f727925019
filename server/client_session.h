#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/net/packet.h"
#include "game/online/messages.h"
#include "server/message_budget.h"
#include "server/send_queue.h"
#include "server/server_settings.h"

namespace sinkhole::server {

// One client's connection to the front. Every byte it sends is hostile until
// decoded: messages are framed no longer than a client's longest, decoded
// strictly, taken in the order a session allows and within a budget a
// second, and anything else drops this client alone with a Bye that says
// why. What goes to it waits in a bounded queue where snapshots replace each
// other, so a client that reads slowly, or not at all, holds up no one.
class ClientSession : public std::enable_shared_from_this<ClientSession> {
 public:
  using Clock = std::chrono::steady_clock;
  enum class State { AwaitingHello, Lobby, Queued, Seated, Closing };

  // The front, told what a client asks for.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void OnHello(ClientSession& session, const online::Hello& hello) = 0;
    virtual void OnJoin(ClientSession& session, online::MatchKind kind) = 0;
    // An Input or an Ack for the session's match, as the client sent it.
    virtual void OnPlay(ClientSession& session, std::span<const uint8_t> packet) = 0;
    // Once, when the session leaves: dropped, gone with a Bye, or its connection lost.
    virtual void OnGone(ClientSession& session) = 0;
  };

  ClientSession(uint64_t id, asio::ip::tcp::socket socket, const ServerSettings& settings, Owner& owner);

  void Start();

  // The answers to a Hello: the session is in the lobby, or refused and closed.
  void Welcome(const online::Hello& hello, const online::HelloOk& ok);
  void Refuse(const online::Refused& refused);
  // A Join the server cannot serve: the client stays in the lobby.
  void RefuseJoin(const online::Refused& refused);
  void SetQueued() { state_ = State::Queued; }
  void SetSeated(uint32_t matchId, uint8_t seat);
  // Back in the lobby: after its match's result, or when its match could not start.
  void SetLobby();

  void Send(const vorn::SWritePacket& packet);
  // A message from the session's match.
  void Relay(std::vector<uint8_t> packet);
  // Tells the client why in a Bye and closes once that is out.
  void Drop(online::ByeReason reason, const std::string& why);

  uint64_t Id() const { return id_; }
  State GetState() const { return state_; }
  const asio::ip::address& Address() const { return address_; }
  const std::string& Peer() const { return peer_; }
  uint32_t MatchId() const { return matchId_; }
  uint8_t Seat() const { return seat_; }
  const std::string& Name() const { return name_; }
  int16_t Skin() const { return skin_; }
  int64_t SnapshotsCoalesced() const { return queue_.Coalesced(); }

 private:
  void Read();
  void OnRead(const asio::error_code& ec, size_t count);
  void Handle(std::span<const uint8_t> bytes);
  void HandlePlay(const online::ClientMessage& message, std::span<const uint8_t> bytes);
  void Write();
  void Queue(std::vector<uint8_t> packet, bool snapshot);
  void BeginClose();
  void Gone();
  // The connection is of no more use: closed now, without a word.
  void Abort(const std::string& why);
  void Shut();
  void ArmTimer();
  void OnTimer();

  const uint64_t id_;
  asio::ip::tcp::socket socket_;
  const ServerSettings& settings_;
  Owner& owner_;
  asio::ip::address address_;
  std::string peer_;
  asio::steady_timer timer_;

  State state_ = State::AwaitingHello;
  bool gone_ = false;
  bool shut_ = false;
  bool played_ = false;  // has been in a match: its last inputs may still come after the result
  uint32_t matchId_ = 0;
  uint8_t seat_ = 0;
  std::string name_;
  int16_t skin_ = 0;
  int32_t lastInput_ = 0;
  int32_t lastAck_ = 0;

  MessageBudget budget_;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> cache_;
  SendQueue queue_;
  std::vector<std::vector<uint8_t>> writing_;
  bool sentAll_ = false;  // the send side is shut after the last message

  Clock::time_point helloBy_;
  Clock::time_point lastHeard_;
  Clock::time_point writeStarted_;
  Clock::time_point closeBy_;
  Clock::time_point armedFor_ = Clock::time_point::max();
};

}  // namespace sinkhole::server
