#pragma once

#include <sys/types.h>

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/client_session.h"
#include "server/match_process.h"
#include "server/matchmaker.h"
#include "server/server_settings.h"

namespace sinkhole::server {

// Counts an operator (or a test) may read from any thread.
struct FrontStats {
  std::atomic<int64_t> accepted{0};
  std::atomic<int64_t> refused{0};
  std::atomic<int64_t> matchesStarted{0};
  std::atomic<int64_t> matchesEnded{0};
  std::atomic<int64_t> snapshotsCoalesced{0};
};

// The match server's front, on one thread: it takes connections, greets
// them, queues their joins into matches of a kind, starts one process per
// match and relays between each process and its people. See ClientSession
// for what it holds a client to, and MatchProcess for why matches run in
// processes of their own.
class Front : public ClientSession::Owner, public MatchProcess::Owner {
 public:
  Front(asio::io_context& io, ServerSettings settings);
  // Ends whatever match process is still running. The io_context must have stopped.
  ~Front() override;
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  // Takes the address and starts accepting; false, with why, when it cannot.
  bool Listen(std::string& error);
  asio::ip::tcp::endpoint Endpoint() const;

  // Shuts down: no one new comes in, every match is asked to finish and its
  // result goes out, every client is told goodbye. `onStopped` runs once all
  // that is done; the io_context then runs out of work once the last
  // farewells are written.
  void Stop(std::function<void()> onStopped);

  const FrontStats& Stats() const { return stats_; }

 private:
  struct Entry {
    std::shared_ptr<ClientSession> session;
    bool counted;  // against its address's connections and the server's clients
  };
  struct Match {
    std::unique_ptr<MatchProcess> process;
    std::vector<uint64_t> seats;   // the session in each person's seat; 0 once it has gone or has its result
    std::vector<uint64_t> people;  // everyone it started with
  };

  void OnHello(ClientSession& session, const online::Hello& hello) override;
  void OnJoin(ClientSession& session, online::MatchKind kind) override;
  void OnPlay(ClientSession& session, std::span<const uint8_t> packet) override;
  void OnGone(ClientSession& session) override;
  void OnToSeat(MatchProcess& match, uint8_t seat, std::vector<uint8_t> packet) override;
  void OnMatchEnded(MatchProcess& match) override;

  void Accept();
  void OnAccepted(asio::ip::tcp::socket socket);
  void StartMatches();
  void StartMatch(const Matchmaker::Group& group);
  void WatchChildren();
  void Reap(bool wait);
  void CheckStopped();
  std::shared_ptr<ClientSession> Find(uint64_t id) const;
  std::vector<std::shared_ptr<ClientSession>> Everyone() const;

  asio::io_context& io_;
  ServerSettings settings_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer acceptRetry_;
  asio::steady_timer matchmaking_;
  asio::steady_timer stopDeadline_;
  asio::signal_set children_;
  Matchmaker matchmaker_;
  std::map<uint64_t, Entry> sessions_;
  std::map<asio::ip::address, int> perAddress_;
  int counted_ = 0;
  std::map<uint32_t, Match> matches_;
  std::vector<pid_t> exiting_;  // match processes that have ended, to be reaped
  uint64_t nextSession_ = 1;
  uint32_t nextMatch_ = 1;
  bool stopping_ = false;
  bool stopped_ = false;
  std::function<void()> onStopped_;
  FrontStats stats_;
};

}  // namespace sinkhole::server
