#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "framework/net/packet.h"
#include "game/online/baselines.h"
#include "game/online/messages.h"
#include "server/match_host.h"

namespace sinkhole::server {

// A message for one person of the match (or kEveryone), as the front relays it.
struct Outgoing {
  uint8_t seat = 0;
  std::vector<uint8_t> packet;
};

// Runs one match over its host, with no clock and no socket of its own: the
// match process calls Step() at the tick rate and relays what it says. It
// applies each person's inputs once, in order, one a tick (so no flood of
// inputs moves a hole faster than its rules), and makes each person's
// snapshot against the one that person acknowledged.
class MatchRunner {
 public:
  MatchRunner(const MatchSetup& setup, MatchHost& host);

  // Tells every person the match they are in.
  void Begin();
  // An Input or Ack a person's client sent; anything else is not the match's.
  void Receive(int seat, const online::ClientMessage& message);
  void SeatLeft(int seat);
  // The server stops: the match ends now with its result.
  void Finish();
  void Step();

  // Over, with its result sent, or with no person left to tell.
  bool Ended() const { return ended_; }
  int32_t Tick() const { return tick_; }
  // What to relay since the last call, in order.
  std::vector<Outgoing> TakeOutgoing();

  // Inputs kept waiting for their tick: a fifth of a second. Older ones are
  // dropped unapplied when a burst brings more.
  static constexpr size_t kMaxPendingInputs = 12;
  // States kept to make snapshots against: three seconds of them.
  static constexpr size_t kBaselines = 64;

 private:
  struct Person {
    bool present = true;
    std::deque<std::pair<int32_t, online::Stick>> pending;  // input number, stick
    int32_t lastQueued = 0;
    int32_t lastApplied = 0;
    int32_t acked = 0;
  };

  void TakeInput(Person& person, const online::Input& input);
  void TakeAck(Person& person, int32_t tick);
  void SendSnapshots();
  void End(online::ResultReason reason);
  void Send(uint8_t seat, const vorn::SWritePacket& packet);

  MatchSetup setup_;
  MatchHost& host_;
  std::vector<Person> people_;
  std::vector<online::Stick> sticks_;  // by seat, held between inputs
  online::Baselines baselines_{kBaselines};
  std::vector<Outgoing> outgoing_;
  std::vector<online::Event> events_;
  int32_t tick_ = 0;
  bool ended_ = false;
};

}  // namespace sinkhole::server
