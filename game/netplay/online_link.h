#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/baselines.h"
#include "game/online/messages.h"

namespace vorn {
class SSocket;
class SReadPacket;
}  // namespace vorn

namespace sinkhole {

// The game's side of a match online, over the framework's socket client:
// greets the server, joins a match of a kind, sends the stick of every
// frame and reads what the server says back into the match's latest state,
// its feed and its result. It holds no rules: what it reads it keeps for the
// run that plays the match. Driven from the main loop by Pump().
class OnlineLink {
 public:
  enum class Phase { Connecting, Greeting, Waiting, Playing, Over, Failed };

  struct Traffic {
    int64_t bytesDown = 0, bytesUp = 0;
    std::vector<double> roundTripsMs;  // in the order measured
  };

  OnlineLink(std::string name, int16_t skin);
  ~OnlineLink();
  OnlineLink(const OnlineLink&) = delete;
  OnlineLink& operator=(const OnlineLink&) = delete;

  // Connects and, once connected, greets and asks for a match of `kind`. A
  // connection lost in the match is made again, and the seat taken back,
  // for up to kResumeSeconds.
  bool Start(const std::string& host, uint16_t port, online::MatchKind kind);
  // One frame: sends what waits and reads everything that came. `nowMs` is
  // the client's clock, for the round trip.
  void Pump(int64_t nowMs);
  // The stick of the client's frame `tick`, and its input number (0: none
  // sent, outside a match). The last few are sent again with each, so that
  // a lost or late message costs the server nothing.
  int32_t SendStick(const online::Stick& stick, int32_t tick);
  // Says goodbye and hangs up.
  void Leave();

  Phase phase() const { return phase_; }
  // Why the link failed or the server let it go, for the player.
  const std::string& failure() const { return failure_; }
  const std::optional<online::Joined>& joined() const { return joined_; }
  // The newest state of the match the server told, or none yet.
  const online::WorldState* Latest() const { return baselines_.Latest(); }
  const std::optional<online::Result>& result() const { return result_; }
  // What the feed tells, since the last call.
  std::vector<online::Event> TakeEvents();
  const Traffic& traffic() const { return traffic_; }
  // How many times the server has seated this client: once, and once more for each seat taken back.
  int Joins() const { return joins_; }
  // The last input number the server applied, as its newest snapshot says.
  int32_t LastApplied() const { return lastApplied_; }

  // While the link is cut off in a match, a new connection is tried so often.
  static constexpr int64_t kRetryEveryMs = 1000;

  // Far more than a frame brings: a bound, so that a flood cannot hold the frame.
  static constexpr int kMostPumpsAFrame = 4096;
  // Sticks sent again with each: a tenth of a second of them.
  static constexpr size_t kResent = 6;
  static constexpr int64_t kPingEveryMs = 500;
  // A server that says nothing for so long is gone (a match sends twenty states a second).
  static constexpr int64_t kSilenceMs = 30000;

 private:
  void Send(const online::ClientMessage& message);
  void OnPacket(vorn::SReadPacket& packet);
  void OnMessage(const online::ServerMessage& message);
  void OnSnapshot(const online::Snapshot& snapshot);
  void Fail(std::string why);
  void Connect();
  // The connection was lost in a match: try again, and take the seat back with its token.
  void Resume();

  std::unique_ptr<vorn::SSocket> socket_;
  std::string name_;
  int16_t skin_;
  online::MatchKind kind_ = online::MatchKind::Classic;
  std::string host_;
  uint16_t port_ = 0;
  bool resuming_ = false;
  int64_t lostAtMs_ = 0;
  int64_t triedAtMs_ = 0;
  Phase phase_ = Phase::Connecting;
  std::string failure_;
  std::optional<online::Joined> joined_;
  std::optional<online::Result> result_;
  online::Baselines baselines_{64};
  std::vector<online::Event> events_;
  std::vector<online::Stick> recent_;  // the newest last
  int32_t nextSeq_ = 1;
  int32_t lastApplied_ = 0;
  int joins_ = 0;
  int64_t nowMs_ = 0;
  int64_t lastPingMs_ = -kPingEveryMs;
  int64_t lastHeardMs_ = 0;
  bool connected_ = false;
  Traffic traffic_;
};

}  // namespace sinkhole
