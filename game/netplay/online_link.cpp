#include "game/netplay/online_link.h"

#include <utility>
#include <variant>

#include "framework/net/net_mgr.h"
#include "framework/net/socket.h"
#include "game/online/codec.h"

namespace sinkhole {

using namespace online;

OnlineLink::OnlineLink(std::string name, int16_t skin)
    : socket_(std::make_unique<vorn::SSocket>()), name_(std::move(name)), skin_(skin) {
  // Every message of the socket comes here, each frame's all at once: at
  // twenty snapshots a second one a frame would fall behind.
  vorn::SNetMgr::ReceiveCallBack = [this](vorn::SReadPacket& packet) { OnPacket(packet); };
}

OnlineLink::~OnlineLink() {
  vorn::SNetMgr::ReceiveCallBack = nullptr;
  socket_->Disconnect();
}

bool OnlineLink::Start(const std::string& host, uint16_t port, MatchKind kind) {
  kind_ = kind;
  host_ = host;
  port_ = port;
  phase_ = Phase::Connecting;
  lastHeardMs_ = -1;  // the silence counts from the next frame
  Connect();
  return phase_ != Phase::Failed;
}

void OnlineLink::Connect() {
  const bool started = socket_->Connect(host_, port_, [this] {
    if (!socket_->IsConnect()) {
      if (!resuming_) Fail("The server cannot be reached.");
      return;  // resuming: the next try comes
    }
    connected_ = true;
    if (!resuming_) phase_ = Phase::Greeting;
    Send(Hello{kProtocolVersion, "sinkhole", name_, skin_});
  });
  if (!started) Fail("The server's address is not one.");
}

void OnlineLink::Resume() {
  if (!resuming_) {
    resuming_ = true;
    lostAtMs_ = nowMs_;
    triedAtMs_ = nowMs_ - kRetryEveryMs;
  }
  connected_ = false;
  if (nowMs_ - lostAtMs_ > int64_t{kResumeSeconds} * 1000) {
    Fail("The connection to the server was lost.");
  } else if (nowMs_ - triedAtMs_ >= kRetryEveryMs) {
    triedAtMs_ = nowMs_;
    // What waited for the lost connection would reach the new one before its Hello.
    socket_->Clear();
    Connect();
  }
}

void OnlineLink::Pump(int64_t nowMs) {
  nowMs_ = nowMs;
  if (lastHeardMs_ < 0) lastHeardMs_ = nowMs;
  if (phase_ == Phase::Playing && !resuming_ && nowMs - lastPingMs_ >= kPingEveryMs) {
    lastPingMs_ = nowMs;
    Send(Ping{nowMs});
  }
  // The socket sends one and delivers one a call: as many calls as there is to do (a cut-off
  // socket sends nothing, and what waits stays for the next connection).
  for (int calls = 0; calls < kMostPumpsAFrame; ++calls) {
    socket_->Pump();
    const bool toSend = socket_->IsConnect() && socket_->SendListCount() > 0;
    if (!toSend && socket_->ReceiveListCount() == 0) break;
  }
  if (phase_ == Phase::Over || phase_ == Phase::Failed) return;
  const bool lost = (connected_ && !socket_->IsConnect()) || (resuming_ && !connected_);
  if (lost && phase_ == Phase::Playing && joined_ && joined_->resumeToken != 0) {
    Resume();
  } else if (lost) {
    Fail("The connection to the server was lost.");
  } else if (nowMs - lastHeardMs_ > kSilenceMs) {
    Fail("The server does not answer.");
  }
}

int32_t OnlineLink::SendStick(const Stick& stick, int32_t tick) {
  if (phase_ != Phase::Playing || resuming_) return 0;
  recent_.push_back(stick);
  if (recent_.size() > kResent) recent_.erase(recent_.begin());
  const int32_t seq = nextSeq_++;
  // Every third frame, with the ones before: twenty messages a second.
  if (seq % kTicksPerSnapshot != 0) return seq;
  Input input;
  input.firstSeq = seq - static_cast<int32_t>(recent_.size()) + 1;
  input.firstTick = tick - static_cast<int32_t>(recent_.size()) + 1;
  input.sticks = recent_;
  input.ackTick = Latest() ? Latest()->tick : 0;
  Send(input);
  return seq;
}

void OnlineLink::Leave() {
  if (!connected_ || !socket_->IsConnect()) return;
  Send(Bye{ByeReason::Leaving, {}});
  socket_->Pump();
  socket_->Disconnect();
  connected_ = false;
}

std::vector<Event> OnlineLink::TakeEvents() { return std::exchange(events_, {}); }

void OnlineLink::Send(const ClientMessage& message) {
  vorn::SWritePacket packet = Encode(message);
  traffic_.bytesUp += static_cast<int64_t>(packet.dataBuffers.size());
  socket_->SendMessage(std::move(packet));
}

void OnlineLink::OnPacket(vorn::SReadPacket& packet) {
  traffic_.bytesDown += static_cast<int64_t>(packet.dataBuffers.size());
  lastHeardMs_ = nowMs_;
  const auto decoded = DecodeServerMessage(packet.dataBuffers);
  if (!decoded) {
    Fail("The server sent what this game cannot read (" + decoded.error + ").");
    socket_->Disconnect();
    return;
  }
  OnMessage(*decoded.message);
}

void OnlineLink::OnMessage(const ServerMessage& message) {
  if (phase_ == Phase::Failed) return;
  if (std::holds_alternative<HelloOk>(message)) {
    if (resuming_) {
      Send(Join{kind_, joined_->resumeToken});
      return;
    }
    phase_ = Phase::Waiting;
    Send(Join{kind_});
  } else if (const auto* refused = std::get_if<Refused>(&message)) {
    Fail(refused->text);
  } else if (const auto* joined = std::get_if<Joined>(&message)) {
    if (resuming_) {
      // The seat is ours again; the new connection numbers its inputs afresh and holds no state yet.
      resuming_ = false;
      baselines_ = Baselines(64);
      recent_.clear();
      nextSeq_ = 1;
      lastApplied_ = 0;
    }
    joined_ = *joined;
    ++joins_;
    phase_ = Phase::Playing;
  } else if (const auto* snapshot = std::get_if<Snapshot>(&message)) {
    OnSnapshot(*snapshot);
  } else if (const auto* event = std::get_if<Event>(&message)) {
    events_.push_back(*event);
  } else if (const auto* result = std::get_if<Result>(&message)) {
    result_ = *result;
    phase_ = Phase::Over;
  } else if (const auto* pong = std::get_if<Pong>(&message)) {
    if (pong->sentAt <= nowMs_) traffic_.roundTripsMs.push_back(static_cast<double>(nowMs_ - pong->sentAt));
  } else if (const auto* bye = std::get_if<Bye>(&message)) {
    if (!result_) Fail(bye->text.empty() ? "The server ended the match." : bye->text);
  }
}

void OnlineLink::OnSnapshot(const Snapshot& snapshot) {
  const WorldState* base = snapshot.baseTick ? baselines_.Find(snapshot.baseTick) : nullptr;
  if (snapshot.baseTick && !base) return;  // made against a state long gone here: the next one will do
  if (Latest() && snapshot.tick <= Latest()->tick) return;
  std::string error;
  auto state = ApplySnapshot(snapshot, base, error);
  if (!state) {
    Fail("The server sent a state that does not fit (" + error + ").");
    return;
  }
  lastApplied_ = snapshot.lastInput;
  baselines_.Keep(std::move(*state));
}

void OnlineLink::Fail(std::string why) {
  if (phase_ == Phase::Failed) return;
  failure_ = std::move(why);
  phase_ = Phase::Failed;
}

}  // namespace sinkhole
