/*
 * Runs one match inside its own process. Messages from the front and a timer both drive a
 * MatchRunner on one io_context, in one thread, so nothing here takes a lock. A Setup message
 * builds the host and the runner and starts the ticking; from then on messages and ticks alike
 * finish in Flush, which sends what the runner has queued. End settles the exit status, which is
 * read once io.run() returns.
 */
#include "server/match_loop.h"

#include "game/online/codec.h"
#include "server/relay.h"
#include "server/server_log.h"

namespace sinkhole::server {
namespace {

constexpr auto kTickPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(1.0 / online::kTickRate));

}  // namespace

int RunMatchProcess(int fd, const HostFactory& makeHost) {
  asio::io_context io;
  MatchLoop loop(io, fd, makeHost);
  loop.Start();
  io.run();
  return loop.ExitStatus();
}

MatchLoop::MatchLoop(asio::io_context& io, int fd, HostFactory makeHost)
    : io_(io), makeHost_(std::move(makeHost)), timer_(io) {
  RelayLink::Socket socket(io);
  asio::error_code ec;
  socket.assign(asio::local::stream_protocol(), fd, ec);
  if (ec) ServerWarning("match process: the socket to the front is not one (", ec.message(), ")");
  link_ = std::make_shared<RelayLink>(
      std::move(socket), RelayLink::Handlers{[this](std::span<const uint8_t> m) { OnMessage(m); },
                                             [this](const std::string& why) { OnClosed(why); }});
}

// The link is shared and its handlers hold a bare `this`, so it is closed before the loop goes.
MatchLoop::~MatchLoop() { link_->Close(); }

void MatchLoop::Start() { link_->Start(); }

void MatchLoop::OnMessage(std::span<const uint8_t> bytes) {
  const auto decoded = DecodeRelay(bytes);
  if (!decoded) {
    ServerWarning("match ", matchId_, ": the front sent what it never sends (", decoded.error, ")");
    End(2);
    return;
  }
  const RelayMessage& m = *decoded.message;
  if (m.id == RelayId::Setup) {
    OnSetup(m.setup);
    return;
  }
  // Until Setup has built a runner there is nothing to hand a message to, so it is dropped.
  if (!runner_) return;
  switch (m.id) {
    case RelayId::FromSeat:
      // The front has checked every byte; what reaches here is an Input or an Ack.
      if (const auto message = online::DecodeClientMessage(m.packet))
        runner_->Receive(m.seat, *message.message);
      break;
    case RelayId::SeatLeft:
      runner_->SeatLeft(m.seat);
      break;
    case RelayId::Finish:
      runner_->Finish();
      break;
    default:
      break;
  }
  // A message can end the match by itself (Finish, or the last person leaving), so what follows
  // goes out now and not at the next tick.
  Flush();
}

void MatchLoop::OnSetup(const MatchSetup& setup) {
  if (runner_) return;
  matchId_ = setup.matchId;
  host_ = makeHost_ ? makeHost_(setup) : nullptr;
  if (!host_) {
    ServerWarning("match ", setup.matchId, ": this build hosts no ", online::NameOf(setup.kind), " match");
    End(2);
    return;
  }
  // The runner keeps a reference to the host: `host_` is declared before `runner_` so that it is
  // destroyed after it.
  runner_.emplace(setup, *host_);
  ServerLog("match ", setup.matchId, ": ", online::NameOf(setup.kind), " with ", setup.people.size(),
            setup.people.size() == 1 ? " person" : " people");
  runner_->Begin();
  Flush();
  // The clock starts only now, so the time spent building the host does not count as late ticks.
  start_ = Clock::now();
  ScheduleTick();
}

void MatchLoop::ScheduleTick() {
  // Counted from the start rather than from now, so that small delays do not add up: with 9 ticks
  // done, the wait is until start_ plus 10 periods.
  timer_.expires_at(start_ + kTickPeriod * (ticksDue_ + 1));
  timer_.async_wait([this](const asio::error_code& ec) {
    if (!ec) OnTick();
  });
}

void MatchLoop::OnTick() {
  // Whole periods since the start. With ticksDue_ at 100 and 112 due, the match is 12 behind: 7
  // are let go, ticksDue_ becomes 107 and 5 steps run. ticksDue_ therefore follows the clock and
  // may run ahead of the runner's own tick.
  const int64_t due = (Clock::now() - start_) / kTickPeriod;
  if (due - ticksDue_ > kMaxCatchUpTicks) {
    ServerWarning("match ", matchId_, ": ", due - ticksDue_ - kMaxCatchUpTicks, " ticks late, let go");
    ticksDue_ = due - kMaxCatchUpTicks;
  }
  while (ticksDue_ < due && !runner_->Ended()) {
    runner_->Step();
    ++ticksDue_;
  }
  Flush();
  // Flush may have ended the match; a new wait would keep the io_context busy.
  if (!over_) ScheduleTick();
}

void MatchLoop::Flush() {
  // The result is among these packets, so it reaches the front before MatchOver does.
  for (const Outgoing& o : runner_->TakeOutgoing()) link_->Send(RelayToSeat(o.seat, o.packet));
  if (runner_->Ended() && !over_) {
    ServerLog("match ", matchId_, ": over at tick ", runner_->Tick());
    link_->Send(RelayMatchOver());
    End(0);
  }
}

void MatchLoop::OnClosed(const std::string& why) {
  if (over_) return;
  ServerWarning("match ", matchId_, ": the front went (", why, ")");
  End(1);
}

// `over_` is set before the link closes, so that OnClosed returns early and leaves the status
// alone.
void MatchLoop::End(int status) {
  over_ = true;
  exitStatus_ = status;
  timer_.cancel();
  link_->CloseWhenSent();
}

}  // namespace sinkhole::server
