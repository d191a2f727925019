/*
 * Plays one match tick by tick, without a socket or a clock of its own. Begin queues the greeting,
 * Receive stores what people send between ticks, and Step feeds one stick per seat to the host and
 * queues the events and snapshots that come of it. The caller collects the queue with TakeOutgoing
 * and watches Ended(). Once the match has ended, Step and Receive do nothing.
 */
#include "server/match_runner.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "game/online/codec.h"
#include "server/relay.h"

namespace sinkhole::server {

using namespace online;

MatchRunner::MatchRunner(const MatchSetup& setup, MatchHost& host)
    : setup_(setup), host_(host), people_(setup.people.size()) {
  // Bots have sticks too: 3 people in a plan of 8 seats make 8. The larger count is taken so that
  // each person's seat has a stick even if the plan lists fewer.
  sticks_.resize(std::max<size_t>(host_.Plan().seats.size(), people_.size()));
}

void MatchRunner::Begin() {
  const MatchPlan plan = host_.Plan();
  Joined joined;
  joined.matchId = setup_.matchId;
  joined.kind = setup_.kind;
  joined.seats = plan.seats;
  joined.lengthMs = plan.lengthMs;
  joined.citySeed = plan.citySeed;
  joined.contentVersion = plan.contentVersion;
  for (size_t seat = 0; seat < people_.size(); ++seat) {
    joined.seat = static_cast<uint8_t>(seat);
    Send(joined.seat, Encode(joined));
  }
}

void MatchRunner::Receive(int seat, const ClientMessage& message) {
  // Only people's seats pass, never a bot's.
  if (seat < 0 || static_cast<size_t>(seat) >= people_.size() || !people_[seat].present || ended_) return;
  Person& person = people_[seat];
  if (const auto* input = std::get_if<Input>(&message)) {
    TakeInput(person, *input);
  } else if (const auto* ack = std::get_if<Ack>(&message)) {
    TakeAck(person, ack->tick);
  }
}

void MatchRunner::TakeInput(Person& person, const Input& input) {
  for (size_t i = 0; i < input.sticks.size(); ++i) {
    // Sticks are numbered on from firstSeq. With lastQueued at 11, an input of three sticks from
    // 10 holds 10, 11 and 12, and only 12 is queued.
    const int32_t seq = input.firstSeq + static_cast<int32_t>(i);
    if (seq <= person.lastQueued) continue;  // sent again, in case the first went missing
    person.lastQueued = seq;
    person.pending.emplace_back(seq, input.sticks[i]);
  }
  // The oldest go first, so a burst cannot leave a person steering far behind. Those dropped count
  // as applied, since they will never be played.
  while (person.pending.size() > kMaxPendingInputs) {
    person.lastApplied = person.pending.front().first;
    person.pending.pop_front();
  }
  TakeAck(person, input.ackTick);
}

void MatchRunner::TakeAck(Person& person, int32_t tick) {
  // Only a snapshot that was made can be held; the newest acknowledgement wins.
  if (tick <= tick_) person.acked = std::max(person.acked, tick);
}

// Clearing the stick keeps the last push from lasting. When the last person goes, the match ends
// without End, so no result is queued.
void MatchRunner::SeatLeft(int seat) {
  if (seat < 0 || static_cast<size_t>(seat) >= people_.size() || !people_[seat].present) return;
  people_[seat].present = false;
  people_[seat].pending.clear();
  sticks_[seat] = Stick{};
  host_.SeatLeft(seat);
  // No one is left to play for.
  if (std::none_of(people_.begin(), people_.end(), [](const Person& p) { return p.present; })) ended_ = true;
}

void MatchRunner::Finish() {
  if (ended_) return;
  // The host finishes first, because End reads its final state and ranking.
  host_.Finish();
  End(ResultReason::ServerStopping);
}

void MatchRunner::Step() {
  if (ended_) return;
  ++tick_;
  // One input per person per tick: if 5 and 6 are waiting, this tick plays 5 and the next plays 6.
  for (size_t seat = 0; seat < people_.size(); ++seat) {
    Person& person = people_[seat];
    if (person.pending.empty()) continue;  // the stick stays as it was
    person.lastApplied = person.pending.front().first;
    sticks_[seat] = person.pending.front().second;
    person.pending.pop_front();
  }
  events_.clear();
  host_.Step(sticks_, events_);
  for (Event& e : events_) {
    e.tick = tick_;
    Send(kEveryone, Encode(e));
  }
  // End sends a snapshot itself, so the regular one is skipped on the last tick.
  if (const auto reason = host_.Over()) {
    End(*reason);
  } else if (tick_ % kTicksPerSnapshot == 0) {
    SendSnapshots();
  }
}

void MatchRunner::SendSnapshots() {
  WorldState state = host_.State();
  // A match finished before its first step is still at tick 0; its state goes out as tick 1.
  state.tick = std::max(tick_, 1);
  // Kept before anything is encoded, so that later snapshots can be built against this one once a
  // person acknowledges it. Each person's baseline is their own, hence one packet per seat.
  baselines_.Keep(state);
  const WorldState& now = *baselines_.Latest();
  for (size_t seat = 0; seat < people_.size(); ++seat) {
    const Person& person = people_[seat];
    if (!person.present) continue;
    Send(static_cast<uint8_t>(seat),
         Encode(MakeSnapshot(now, baselines_.Find(person.acked), person.lastApplied)));
  }
}

void MatchRunner::End(ResultReason reason) {
  // The last state first, so that every screen shows the match as it ended.
  SendSnapshots();
  Result result;
  result.matchId = setup_.matchId;
  result.reason = reason;
  result.ranking = host_.Ranking();
  Send(kEveryone, Encode(result));
  ended_ = true;
}

void MatchRunner::Send(uint8_t seat, const vorn::SWritePacket& packet) {
  outgoing_.push_back(Outgoing{seat, packet.PacketBytes()});
}

// Leaves the queue empty, so each packet is handed out once.
std::vector<Outgoing> MatchRunner::TakeOutgoing() { return std::exchange(outgoing_, {}); }

}  // namespace sinkhole::server
