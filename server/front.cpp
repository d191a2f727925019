/*
 * Takes client connections, gathers those who ask into matches, runs each match in a child process
 * and carries messages between the two. ClientSession and MatchProcess call back into Front, which
 * links them by session id, match id and seat number in sessions_ and matches_. A match leaves
 * matches_ when its process ends; its pid then waits in exiting_ until Reap collects it. Stop
 * takes no more clients and lets the running matches finish, and CheckStopped does the last steps
 * once both maps are empty.
 */
#include "server/front.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "game/online/codec.h"
#include "server/relay.h"
#include "server/server_log.h"

namespace sinkhole::server {

using namespace online;

namespace {

// Sockets past the clients taken, for telling the next ones that the server is full.
constexpr int kRefusalRoom = 64;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// For a server of version 3, a game of version 2 is told to update and one of version 4 that the
// server is older.
std::string VersionText(uint16_t theirs) {
  return "This server speaks protocol version " + std::to_string(kProtocolVersion) +
         " and the game version " + std::to_string(theirs) + ": " +
         (theirs < kProtocolVersion ? "update the game." : "this server is older.");
}

}  // namespace

// matchmaker_ reads the settings_ member, as the parameter has been moved from by then, so
// settings_ must be declared before it.
Front::Front(asio::io_context& io, ServerSettings settings)
    : io_(io),
      settings_(std::move(settings)),
      acceptor_(io),
      acceptRetry_(io),
      matchmaking_(io),
      stopDeadline_(io),
      children_(io, SIGCHLD),
      matchmaker_(settings_.peoplePerMatch, settings_.fillWait) {
  WatchChildren();
}

// Matches are killed first and then waited for, so that no child outlives the front or is left a
// zombie.
Front::~Front() {
  for (auto& [id, match] : matches_) {
    match.process->Kill();
    exiting_.push_back(match.process->Pid());
  }
  Reap(true);
}

bool Front::Listen(std::string& error) {
  asio::error_code ec;
  const auto address = asio::ip::make_address(settings_.address, ec);
  if (ec) {
    error = settings_.address + " is not an IP address";
    return false;
  }
  const asio::ip::tcp::endpoint at(address, settings_.port);
  // The chain stops at the first failure and ec holds its reason. reuse_address lets a restarted
  // server bind while old connections still linger.
  if (acceptor_.open(at.protocol(), ec) || acceptor_.set_option(asio::socket_base::reuse_address(true), ec) ||
      acceptor_.bind(at, ec) || acceptor_.listen(asio::socket_base::max_listen_connections, ec)) {
    error =
        "cannot listen on " + settings_.address + ":" + std::to_string(settings_.port) + ": " + ec.message();
    return false;
  }
  Accept();
  return true;
}

asio::ip::tcp::endpoint Front::Endpoint() const {
  asio::error_code ec;
  return acceptor_.local_endpoint(ec);
}

// ---- connections ----

void Front::Accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopping_ || ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors, most likely: wait a little rather than spin on the same error.
      ServerWarning("cannot take a connection: ", ec.message());
      acceptRetry_.expires_after(kAcceptRetry);
      acceptRetry_.async_wait([this](const asio::error_code& e) {
        if (!e && !stopping_) Accept();
      });
      return;
    }
    OnAccepted(std::move(socket));
    Accept();
  });
}

void Front::OnAccepted(asio::ip::tcp::socket socket) {
  ++stats_.accepted;
  if (sessions_.size() >= static_cast<size_t>(settings_.maxClients + kRefusalRoom)) return;  // closed unread
  const uint64_t id = nextSession_++;
  auto session = std::make_shared<ClientSession>(id, std::move(socket), settings_, *this);
  // This makes an entry of 0 for a new address, which is erased again below if the client is
  // refused, so refused addresses do not pile up.
  int& fromThere = perAddress_[session->Address()];
  std::optional<Refused> refused;
  if (counted_ >= settings_.maxClients) {
    refused = Refused{RefusedReason::Full, kProtocolVersion, "The server is full: try again in a moment."};
  } else if (fromThere >= settings_.connectionsPerAddress) {
    refused = Refused{RefusedReason::TooManyFromAddress, kProtocolVersion,
                      "Too many connections from your address (" +
                          std::to_string(settings_.connectionsPerAddress) + " at most)."};
  }
  if (!refused) {
    ++fromThere;
    ++counted_;
  } else if (fromThere == 0) {
    perAddress_.erase(session->Address());
  }
  // A refused session is stored with counted false, so that OnGone does not take it off totals it
  // was never added to.
  sessions_[id] = Entry{session, !refused};
  // Started before the refusal, so that a read is waiting to see the client close after its
  // farewell.
  session->Start();
  if (refused) {
    ++stats_.refused;
    session->Refuse(*refused);
  }
}

void Front::OnHello(ClientSession& session, const Hello& hello) {
  // The version is checked first, so an outdated client hears of that even from a server that is
  // stopping.
  if (hello.version != kProtocolVersion) {
    ServerLog("client ", session.Peer(), " speaks protocol version ", hello.version, ", this server version ",
              kProtocolVersion);
    ++stats_.refused;
    session.Refuse(Refused{RefusedReason::Version, kProtocolVersion, VersionText(hello.version)});
    return;
  }
  if (stopping_) {
    session.Drop(ByeReason::ServerStopping, "The server is shutting down.");
    return;
  }
  session.Welcome(hello, HelloOk{kProtocolVersion, settings_.build, kTickRate, kTicksPerSnapshot});
}

void Front::OnJoin(ClientSession& session, MatchKind kind) {
  if (stopping_) {
    session.Drop(ByeReason::ServerStopping, "The server is shutting down.");
    return;
  }
  if (settings_.matchBinary.empty()) {
    session.RefuseJoin(
        Refused{RefusedReason::NoMatches, kProtocolVersion, "This server hosts no matches yet."});
    return;
  }
  // This comes before StartMatches, which may seat the session at once; set afterwards, Queued
  // would overwrite Seated.
  session.SetQueued();
  matchmaker_.Queue(session.Id(), kind, Matchmaker::Clock::now());
  StartMatches();
}

void Front::OnPlay(ClientSession& session, std::span<const uint8_t> packet) {
  const auto match = matches_.find(session.MatchId());
  // A late input for a match that has ended finds none and is dropped quietly.
  if (match != matches_.end()) match->second.process->FromSeat(session.Seat(), packet);
}

void Front::OnGone(ClientSession& session) {
  const auto entry = sessions_.find(session.Id());
  if (entry == sessions_.end()) return;
  if (entry->second.counted) {
    --counted_;
    if (--perAddress_[session.Address()] <= 0) perAddress_.erase(session.Address());
  }
  matchmaker_.Leave(session.Id());
  const auto match = matches_.find(session.MatchId());
  // The seat is given up only if it still holds this session: after a result it is already 0, and
  // the process is not told that anyone left.
  if (match != matches_.end() && session.Seat() < match->second.seats.size() &&
      match->second.seats[session.Seat()] == session.Id()) {
    match->second.seats[session.Seat()] = 0;
    match->second.process->SeatLeft(session.Seat());
  }
  // The session lives on in its own handlers until its farewell is out.
  sessions_.erase(entry);
  CheckStopped();
}

std::shared_ptr<ClientSession> Front::Find(uint64_t id) const {
  const auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : it->second.session;
}

// A copy, because dropping a session erases it from sessions_ through OnGone, which would upset a
// loop over the map itself.
std::vector<std::shared_ptr<ClientSession>> Front::Everyone() const {
  std::vector<std::shared_ptr<ClientSession>> all;
  for (const auto& [id, entry] : sessions_) all.push_back(entry.session);
  return all;
}

// ---- matches ----

void Front::StartMatches() {
  if (stopping_) return;
  for (const Matchmaker::Group& group : matchmaker_.TakeReady(Matchmaker::Clock::now())) StartMatch(group);
  if (const auto next = matchmaker_.NextStart()) {
    // A new expiry cancels the wait before it, so calling this on every Join leaves one wait
    // pending.
    matchmaking_.expires_at(*next);
    matchmaking_.async_wait([this](const asio::error_code& ec) {
      if (!ec) StartMatches();
    });
  }
}

void Front::StartMatch(const Matchmaker::Group& group) {
  MatchSetup setup{nextMatch_++, group.kind, {}};
  std::vector<std::shared_ptr<ClientSession>> people;
  for (const uint64_t id : group.people) {
    if (auto s = Find(id)) {
      setup.people.push_back(PersonSeat{s->Name(), s->Skin()});
      people.push_back(std::move(s));
    }
  }
  if (people.empty()) return;
  std::string error;
  auto process = MatchProcess::Start(io_, settings_.matchBinary, setup, *this, error);
  if (!process) {
    ServerWarning("match ", setup.matchId, " cannot start: ", error);
    for (const auto& s : people) {
      // Back to the lobby first, or they would stay Queued and a new Join would count as a
      // protocol error.
      s->SetLobby();
      s->RefuseJoin(Refused{RefusedReason::NoMatches, kProtocolVersion, "The match could not start."});
    }
    return;
  }
  std::string names;
  Match match{std::move(process), {}, {}};
  for (size_t seat = 0; seat < people.size(); ++seat) {
    people[seat]->SetSeated(setup.matchId, static_cast<uint8_t>(seat));
    match.seats.push_back(people[seat]->Id());
    names += (seat ? ", " : "") + people[seat]->Name();
  }
  // seats is set to 0 place by place as people leave or get their result; people keeps the ids of
  // all who started, for OnMatchEnded.
  match.people = match.seats;
  ServerLog("match ", setup.matchId, ": ", NameOf(setup.kind), " for ", names);
  matches_.emplace(setup.matchId, std::move(match));
  ++stats_.matchesStarted;
}

void Front::OnToSeat(MatchProcess& process, uint8_t seat, std::vector<uint8_t> packet) {
  const auto found = matches_.find(process.Id());
  if (found == matches_.end()) return;
  Match& match = found->second;
  const bool result = PeekMesgId(packet) == MesgId::Result;
  for (size_t i = 0; i < match.seats.size(); ++i) {
    if ((seat != kEveryone && seat != i) || match.seats[i] == 0) continue;
    const auto session = Find(match.seats[i]);
    if (!session) continue;
    const int64_t before = session->SnapshotsCoalesced();
    // The packet is copied for each session. Relay may cut off a slow client and so come back
    // through OnGone, which clears the seat but leaves matches_ alone, so match stays valid.
    session->Relay(packet);
    stats_.snapshotsCoalesced += session->SnapshotsCoalesced() - before;
    if (result) {
      // Its match is over for it: it may join another.
      session->SetLobby();
      match.seats[i] = 0;
    }
  }
}

void Front::OnMatchEnded(MatchProcess& process) {
  const auto found = matches_.find(process.Id());
  if (found == matches_.end()) return;
  Match match = std::move(found->second);
  // Taken out before anyone is dropped, so that OnGone no longer finds the match and does not tell
  // an ended process that a seat was left.
  matches_.erase(found);
  ++stats_.matchesEnded;
  for (const uint64_t id : match.people) {
    const auto session = Find(id);
    if (!session) continue;
    // Those who have their result are back in the lobby or already on to another match; only those
    // still seated in this one lost it midway.
    const bool seated = session->GetState() == ClientSession::State::Seated;
    if (seated && session->MatchId() == process.Id()) {
      session->Drop(ByeReason::MatchFailed, "The match stopped before its end.");
    } else if (stopping_ && !seated) {
      session->Drop(ByeReason::ServerStopping, "The server is shutting down.");
    }
  }
  exiting_.push_back(process.Pid());
  // Let go once its relay has returned from this call.
  asio::post(io_, [gone = std::shared_ptr<MatchProcess>(std::move(match.process)), this] { Reap(false); });
  CheckStopped();
}

// ---- the processes' ends ----

void Front::WatchChildren() {
  children_.async_wait([this](const asio::error_code& ec, int) {
    // A child's end may come in just as the front stops: it is not waited for again.
    if (ec || stopped_) return;
    Reap(false);
    WatchChildren();
  });
}

void Front::Reap(bool wait) {
  std::erase_if(exiting_, [wait](pid_t pid) {
    int status = 0;
    pid_t done = 0;
    do {
      // Each pid is waited for by itself, so other children are left alone. WNOHANG gives 0 for
      // one still running, which stays in the list; a wait broken by a signal starts over.
      done = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      ServerWarning("match process ", pid, WIFSIGNALED(status) ? " killed by signal " : " ended with status ",
                    WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    }
    return done != 0;  // reaped, or not a child of ours any more
  });
}

// ---- shutting down ----

void Front::Stop(std::function<void()> onStopped) {
  if (stopping_) return;
  stopping_ = true;
  onStopped_ = std::move(onStopped);
  ServerLog("stopping: ", matches_.size(), matches_.size() == 1 ? " match" : " matches", " to finish");
  asio::error_code ignored;
  acceptor_.close(ignored);
  acceptRetry_.cancel();
  matchmaking_.cancel();
  if (!matches_.empty()) {
    stopDeadline_.expires_after(settings_.stopDeadline);
    stopDeadline_.async_wait([this](const asio::error_code& ec) {
      if (ec) return;
      for (auto& [id, match] : matches_) {
        ServerWarning("match ", id, " gave no result in time");
        match.process->Kill();
      }
    });
  }
  for (auto& [id, match] : matches_) match.process->Finish();
  for (const auto& session : Everyone()) {
    // Seated people stay for their match's result; OnMatchEnded drops them after it.
    if (session->GetState() != ClientSession::State::Seated) {
      session->Drop(ByeReason::ServerStopping, "The server is shutting down.");
    }
  }
  CheckStopped();
}

void Front::CheckStopped() {
  // Called when a session or a match goes, as either may be the last; stopped_ keeps the final
  // steps from being posted twice.
  if (!stopping_ || stopped_ || !matches_.empty() || !sessions_.empty()) return;
  stopped_ = true;
  stopDeadline_.cancel();
  // Posted, not run here: OnMatchEnded can come through here while dropping its people, before its
  // pid is in exiting_.
  asio::post(io_, [this] {
    // Every match has given its result and closed its end: its process is on its way out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Blocks this thread for about two seconds at most, looking every 5 ms. Whatever is left is
    // then killed, so the blocking Reap that follows has an end to wait for.
    for (Reap(false); !exiting_.empty() && std::chrono::steady_clock::now() < until; Reap(false)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const pid_t pid : exiting_) ::kill(pid, SIGKILL);
    Reap(true);
    asio::error_code ignored;
    // The pending signal wait would otherwise keep io_ running.
    children_.cancel(ignored);
    ServerLog("stopped");
    if (onStopped_) onStopped_();
  });
}

}  // namespace sinkhole::server
