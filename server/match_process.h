#pragma once

#include <sys/types.h>

#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "server/match_host.h"
#include "server/relay_link.h"

namespace sinkhole::server {

// The front's handle on one match process: it starts the process with one
// end of a socket pair, tells it its match, and relays between it and the
// match's people.
//
// One process per match, rather than a thread: the engine and the game keep
// class-wide state (the current world, CommonData, the hole registry, the
// seeded random generator), so a match is only alone with its rules in a
// process of its own. That also lets a fault in one match end that match
// alone, gives every match's memory back when it ends, and lets the system
// spread matches over the cores.
class MatchProcess {
 public:
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void OnToSeat(MatchProcess& match, uint8_t seat, std::vector<uint8_t> packet) = 0;
    // Once, when the process has closed its end, after its MatchOver or
    // because it failed. The owner may let the MatchProcess go only after
    // this call has returned.
    virtual void OnMatchEnded(MatchProcess& match) = 0;
  };

  // Starts `binary --match 3` with the socket on descriptor 3; nothing, with
  // why in `error`, when the process cannot be started.
  static std::unique_ptr<MatchProcess> Start(asio::io_context& io, const std::string& binary,
                                             const MatchSetup& setup, Owner& owner, std::string& error);
  ~MatchProcess();
  MatchProcess(const MatchProcess&) = delete;
  MatchProcess& operator=(const MatchProcess&) = delete;

  void FromSeat(uint8_t seat, std::span<const uint8_t> packet);
  void SeatLeft(uint8_t seat);
  void Finish();
  // A process that does not end when asked is ended.
  void Kill();

  uint32_t Id() const { return setup_.matchId; }
  const MatchSetup& Setup() const { return setup_; }
  pid_t Pid() const { return pid_; }

  // What may wait to go to a process before it counts as stalled.
  static constexpr size_t kMaxQueuedBytes = 1 << 20;

 private:
  MatchProcess(const MatchSetup& setup, pid_t pid, Owner& owner);
  void OnMessage(std::span<const uint8_t> bytes);
  void Send(const vorn::SWritePacket& packet);

  MatchSetup setup_;
  pid_t pid_;
  Owner& owner_;
  std::shared_ptr<RelayLink> link_;
  bool over_ = false;
  bool ended_ = false;
};

}  // namespace sinkhole::server
