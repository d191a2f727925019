/*
 * Runs one client's connection from its first read to its close, with asio callbacks that keep the
 * session alive through shared_from_this. Bytes go from OnRead through TakeMessages to Handle,
 * which checks budget, decoding and state_ before the owner hears of them; what goes out passes
 * through Queue to Write. An end in good order queues its last message, then calls BeginClose,
 * which lets the queue empty, and Gone, which tells the owner once; Shut closes the socket. One
 * timer serves all the deadlines.
 */
#include "server/client_session.h"

#include <algorithm>

#include "framework/net/receive_framing.h"
#include "game/online/codec.h"
#include "server/server_log.h"

namespace sinkhole::server {

using namespace online;

namespace {

constexpr size_t kReadSize = 4096;

std::string PeerOf(const asio::ip::tcp::socket& socket) {
  // A connection that is already broken has no remote endpoint; the error is caught so that the
  // session still gets a name for the log.
  asio::error_code ec;
  const auto remote = socket.remote_endpoint(ec);
  if (ec) return "a client";
  return remote.address().to_string() + ":" + std::to_string(remote.port());
}

}  // namespace

ClientSession::ClientSession(uint64_t id, asio::ip::tcp::socket socket, const ServerSettings& settings,
                             Owner& owner)
    : id_(id),
      socket_(std::move(socket)),
      settings_(settings),
      owner_(owner),
      peer_(PeerOf(socket_)),
      timer_(socket_.get_executor()),
      budget_(settings.messagesPerSecond, settings.messageBurst, Clock::now()),
      buffer_(kReadSize),
      queue_(settings.sendQueueBytes) {
  asio::error_code ec;
  address_ = socket_.remote_endpoint(ec).address();
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  if (settings.socketSendBuffer > 0)
    socket_.set_option(asio::socket_base::send_buffer_size(settings.socketSendBuffer), ec);
  const auto now = Clock::now();
  helloBy_ = now + settings.helloDeadline;
  lastHeard_ = now;
}

void ClientSession::Start() {
  Read();
  ArmTimer();
}

// ---- what comes in ----

void ClientSession::Read() {
  socket_.async_read_some(
      asio::buffer(buffer_),
      [self = shared_from_this()](const asio::error_code& ec, size_t n) { self->OnRead(ec, n); });
}

// Each read starts the next at its end, so one is outstanding at a time; once shut_ is set the
// chain stops.
void ClientSession::OnRead(const asio::error_code& ec, size_t count) {
  if (shut_) return;
  if (ec) {
    if (state_ != State::Closing)
      ServerLog("client ", peer_, " went (", ec == asio::error::eof ? "closed" : ec.message(), ")");
    Gone();
    Shut();
    return;
  }
  // A closing session reads only to see the client close, so that its farewell is not cut off.
  if (state_ != State::Closing) {
    lastHeard_ = Clock::now();
    cache_.insert(cache_.end(), buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
    const auto framed = vorn::TakeMessages(
        cache_, [this](std::span<const uint8_t> m) { Handle(m); }, kMaxClientMessage);
    if (framed.broken && state_ != State::Closing) {
      Drop(ByeReason::ProtocolError,
           "a message of " + std::to_string(framed.badLength) + " bytes, longer than any a client sends");
    }
    // Cleared only after TakeMessages is done with it, since Handle may have closed the session
    // midway.
    if (state_ == State::Closing) cache_.clear();
  }
  Read();
}

void ClientSession::Handle(std::span<const uint8_t> bytes) {
  if (state_ == State::Closing) return;
  // Charged before decoding, so malformed messages count too and a flood costs no decoding.
  if (!budget_.Take(Clock::now())) {
    Drop(ByeReason::Flood, "more messages than a client sends");
    return;
  }
  auto decoded = DecodeClientMessage(bytes);
  if (!decoded) {
    Drop(ByeReason::ProtocolError, "a message refused: " + decoded.error);
    return;
  }
  const ClientMessage& m = *decoded.message;
  if (state_ == State::AwaitingHello) {
    if (const auto* hello = std::get_if<Hello>(&m)) {
      owner_.OnHello(*this, *hello);
    } else {
      Drop(ByeReason::ProtocolError, "the first message must be a Hello");
    }
    return;
  }
  if (std::holds_alternative<Ping>(m)) {
    Send(Encode(Pong{std::get<Ping>(m).sentAt}));
  } else if (std::holds_alternative<Bye>(m)) {
    ServerLog("client ", peer_, " left");
    // No Bye goes back; what is already queued still goes out.
    BeginClose();
    Gone();
  } else if (const auto* join = std::get_if<Join>(&m)) {
    if (state_ != State::Lobby) {
      Drop(ByeReason::ProtocolError, "a Join while already in a match or waiting for one");
      return;
    }
    owner_.OnJoin(*this, join->kind);
  } else if (std::holds_alternative<Hello>(m)) {
    Drop(ByeReason::ProtocolError, "a second Hello");
  } else {
    HandlePlay(m, bytes);
  }
}

void ClientSession::HandlePlay(const ClientMessage& m, std::span<const uint8_t> bytes) {
  if (state_ != State::Seated) {
    // What a client sent before it read its match's result still comes after it.
    if (state_ == State::Lobby && played_) return;
    Drop(ByeReason::ProtocolError, "play outside a match");
    return;
  }
  int32_t newest = lastInput_;
  int32_t acked = lastAck_;
  if (const auto* input = std::get_if<Input>(&m)) {
    // The number of the last input in the message: firstSeq 10 with 3 sticks gives 12.
    newest = input->firstSeq + static_cast<int32_t>(input->sticks.size()) - 1;
    // An older acknowledgement inside an Input is passed over; only a plain Ack that goes back
    // drops the client.
    acked = std::max(acked, input->ackTick);
  } else {
    acked = std::get<Ack>(m).tick;
  }
  // Equal numbers pass, so a client may repeat its newest input or acknowledgement.
  if (newest < lastInput_ || acked < lastAck_) {
    Drop(ByeReason::ProtocolError, "inputs or acknowledgements out of order");
    return;
  }
  lastInput_ = newest;
  lastAck_ = acked;
  owner_.OnPlay(*this, bytes);
}

// ---- what the front decides ----

void ClientSession::Welcome(const Hello& hello, const HelloOk& ok) {
  state_ = State::Lobby;
  name_ = hello.name;
  skin_ = hello.skin;
  ServerLog("client ", peer_, " is ", name_, " (", hello.build.empty() ? "no build given" : hello.build, ")");
  Send(Encode(ok));
}

void ClientSession::Refuse(const Refused& refused) {
  if (state_ == State::Closing) return;
  ServerLog("client ", peer_, " refused: ", refused.text);
  Send(Encode(refused));
  BeginClose();
  Gone();
}

void ClientSession::RefuseJoin(const Refused& refused) {
  ServerLog("client ", peer_, " asked for what is not here: ", refused.text);
  Send(Encode(refused));
}

void ClientSession::SetSeated(uint32_t matchId, uint8_t seat) {
  state_ = State::Seated;
  matchId_ = matchId;
  seat_ = seat;
  played_ = true;
  // The counts start again with each match, or the new one's first inputs would look out of order.
  lastInput_ = 0;
  lastAck_ = 0;
}

void ClientSession::SetLobby() {
  // A session that is already closing must not be brought back to the lobby.
  if (state_ == State::Seated || state_ == State::Queued) state_ = State::Lobby;
  matchId_ = 0;
}

void ClientSession::Drop(ByeReason reason, const std::string& why) {
  if (state_ == State::Closing) return;
  ServerLog("client ", peer_, " dropped: ", why);
  // The Bye must be queued before BeginClose, because Queue refuses everything once the state is
  // Closing.
  Send(Encode(Bye{reason, why.substr(0, kMaxTextBytes)}));
  BeginClose();
  Gone();
}

// ---- what goes out ----

void ClientSession::Send(const vorn::SWritePacket& packet) { Queue(packet.dataBuffers, false); }

void ClientSession::Relay(std::vector<uint8_t> packet) {
  // A newer snapshot may take a waiting one's place; done to an event or a result that would lose
  // it, so only snapshots are marked.
  const bool snapshot = PeekMesgId(packet) == MesgId::Snapshot;
  Queue(std::move(packet), snapshot);
}

void ClientSession::Queue(std::vector<uint8_t> packet, bool snapshot) {
  if (state_ == State::Closing || shut_) return;
  if (!queue_.Push(std::move(packet), snapshot)) {
    Abort("it takes less than its match sends");
    return;
  }
  Write();
}

void ClientSession::Write() {
  // writing_ owns the bytes of the write under way and also marks it: while it is not empty, new
  // packets wait in queue_, and a second async_write cannot mix with the first.
  if (shut_ || !writing_.empty()) return;
  if (queue_.Empty()) {
    if (state_ == State::Closing && !sentAll_) {
      sentAll_ = true;
      asio::error_code ignored;
      // Only the sending side ends, so the client can read the farewell to its end while OnRead
      // waits for it to close.
      socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }
    return;
  }
  writing_ = queue_.TakeAll();
  writeStarted_ = Clock::now();
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(writing_.size());
  for (const auto& b : writing_) buffers.push_back(asio::buffer(b));
  asio::async_write(socket_, buffers, [self = shared_from_this()](const asio::error_code& ec, size_t) {
    self->writing_.clear();
    if (self->shut_) return;
    if (ec) {
      self->Gone();
      self->Shut();
      return;
    }
    self->Write();
  });
  ArmTimer();
}

// ---- the end ----

void ClientSession::BeginClose() {
  if (state_ == State::Closing) return;
  state_ = State::Closing;
  closeBy_ = Clock::now() + settings_.closeGrace;
  ArmTimer();
  // Called even with nothing queued, since Write is what ends the sending side.
  Write();
}

void ClientSession::Gone() {
  if (gone_) return;
  // Set before the call, so that an owner who drops the session in answer does not hear of it
  // twice.
  gone_ = true;
  owner_.OnGone(*this);
}

void ClientSession::Abort(const std::string& why) {
  ServerLog("client ", peer_, " cut off: ", why);
  Gone();
  Shut();
}

void ClientSession::Shut() {
  if (shut_) return;
  shut_ = true;
  // Closing is set here too, so that a later Drop, Refuse or Send does nothing.
  state_ = State::Closing;
  asio::error_code ignored;
  timer_.cancel();
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

// ---- deadlines ----

void ClientSession::ArmTimer() {
  if (shut_) return;
  Clock::time_point next = Clock::time_point::max();
  if (state_ == State::Closing) {
    next = closeBy_;
  } else {
    // lastHeard_ moves without arming anew. With a timeout of 30 seconds, a timer set for second
    // 30 fires, finds the client was heard at 20, and is set again for 50.
    next = lastHeard_ + settings_.idleTimeout;
    if (state_ == State::AwaitingHello) next = std::min(next, helloBy_);
  }
  if (!writing_.empty()) next = std::min(next, writeStarted_ + settings_.writeStall);
  // An armed deadline that comes first will look again when it fires.
  if (armedFor_ <= next && armedFor_ > Clock::now()) return;
  // Moving the expiry cancels the wait before it, whose handler then gets an error and does
  // nothing.
  armedFor_ = next;
  timer_.expires_at(next);
  timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (!ec) self->OnTimer();
  });
}

void ClientSession::OnTimer() {
  if (shut_) return;
  const auto now = Clock::now();
  armedFor_ = Clock::time_point::max();
  // The stall is looked at first: a client that does not read would not take a Bye either, so it
  // is cut off without one.
  if (!writing_.empty() && now >= writeStarted_ + settings_.writeStall) {
    Abort("it took nothing for too long");
  } else if (state_ == State::Closing) {
    if (now >= closeBy_) Shut();
  } else if (state_ == State::AwaitingHello && now >= helloBy_) {
    Drop(ByeReason::Timeout, "no Hello in time");
  } else if (now >= lastHeard_ + settings_.idleTimeout) {
    Drop(ByeReason::Timeout, "silent for too long");
  }
  ArmTimer();
}

}  // namespace sinkhole::server
