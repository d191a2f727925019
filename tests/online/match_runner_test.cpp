#include "server/match_runner.h"

#include <gtest/gtest.h>

#include "dot_match_host.h"
#include "game/online/codec.h"
#include "game/online/quantise.h"
#include "server/relay.h"

namespace {

using namespace sinkhole::online;
using namespace sinkhole::server;
using online_test::DotMatchHost;

MatchSetup TwoPeople(MatchKind kind) {
  return MatchSetup{17, kind, {PersonSeat{"Ann", 102}, PersonSeat{"Bo", 103}}};
}

// What one seat (or everyone) got, decoded.
std::vector<ServerMessage> For(const std::vector<Outgoing>& out, uint8_t seat) {
  std::vector<ServerMessage> got;
  for (const Outgoing& o : out) {
    if (o.seat != seat && o.seat != kEveryone) continue;
    auto decoded = DecodeServerMessage(o.packet);
    EXPECT_TRUE(decoded) << decoded.error;
    if (decoded) got.push_back(std::move(*decoded.message));
  }
  return got;
}

template <class T>
std::vector<T> Only(const std::vector<ServerMessage>& messages) {
  std::vector<T> out;
  for (const ServerMessage& m : messages) {
    if (const T* one = std::get_if<T>(&m)) out.push_back(*one);
  }
  return out;
}

struct Runner {
  explicit Runner(MatchKind kind) : setup(TwoPeople(kind)), host(setup), runner(setup, host) {}
  std::vector<Outgoing> Steps(int n) {
    for (int i = 0; i < n; ++i) runner.Step();
    return runner.TakeOutgoing();
  }
  MatchSetup setup;
  DotMatchHost host;
  MatchRunner runner;
};

TEST(OnlineMatchRunner, EveryPersonIsSeatedToldTheMatchAndGetsTheSameResult) {
  Runner r(MatchKind::Classic);
  r.runner.Begin();
  const auto joined = r.runner.TakeOutgoing();
  for (uint8_t seat : {0, 1}) {
    const auto j = Only<Joined>(For(joined, seat));
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].seat, seat);
    EXPECT_EQ(j[0].matchId, 17u);
    ASSERT_EQ(j[0].seats.size(), 7u);
    EXPECT_EQ(j[0].seats[1], (Seat{"Bo", 103, 1}));
    EXPECT_EQ(j[0].seats[6].name, "Dot 6");
  }
  const auto played = r.Steps(DotMatchHost::kClassicTicks + 10);
  EXPECT_TRUE(r.runner.Ended());
  EXPECT_EQ(r.runner.Tick(), DotMatchHost::kClassicTicks);
  std::vector<Result> results;
  for (uint8_t seat : {0, 1}) {
    const auto got = For(played, seat);
    // A snapshot every third tick, and the last state once more before the result, which comes last.
    EXPECT_EQ(Only<Snapshot>(got).size(), DotMatchHost::kClassicTicks / kTicksPerSnapshot);
    ASSERT_TRUE(std::holds_alternative<Result>(got.back()));
    results.push_back(std::get<Result>(got.back()));
    const auto events = Only<Event>(got);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const Event& e) {
      return e.kind == EventKind::Swallow && e.tick == DotMatchHost::kSwallowTick && e.prey == 6 && !e.out;
    }));
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0].reason, ResultReason::TimeUp);
  EXPECT_EQ(results[0].ranking.size(), 7u);
}

Input Sticks(int32_t firstSeq, int count, int32_t ack = 0) {
  return Input{firstSeq, firstSeq, std::vector<Stick>(static_cast<size_t>(count), Stick{0, kStrengthSteps}),
               ack};
}

float XOf(const Snapshot& s, uint8_t seat) {
  for (const HoleDelta& h : s.holes) {
    if (h.seat == seat) return PositionOf(h.x);
  }
  return NAN;
}

TEST(OnlineMatchRunner, EachInputIsAppliedOnceInOrderAtOneATick) {
  Runner r(MatchKind::Royale);
  r.runner.Begin();
  r.runner.TakeOutgoing();
  const float start = r.host.State().holes[0].x / 64.0f;
  // Inputs 1 to 6, then 4 to 9 again with the last three new: nine inputs in all.
  r.runner.Receive(0, Sticks(1, 6));
  r.runner.Receive(0, Sticks(4, 6));
  auto snaps = Only<Snapshot>(For(r.Steps(12), 0));
  ASSERT_EQ(snaps.size(), 4u);
  EXPECT_EQ(snaps[0].lastInput, 3);
  EXPECT_EQ(snaps[2].lastInput, 9);
  // Nine ticks moved by the stick, then the stick held for three more.
  EXPECT_NEAR(XOf(snaps[3], 0) - start, 12 * DotMatchHost::kSpeed, 1.0f / 64);

  // A flood of inputs moves the hole no faster: at most one a tick, the rest dropped unapplied.
  for (int i = 0; i < 50; ++i) r.runner.Receive(1, Sticks(1 + i * 8, 8));
  const float before = r.host.State().holes[1].x / 64.0f;
  snaps = Only<Snapshot>(For(r.Steps(3), 1));
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NEAR(XOf(snaps[0], 1) - before, 3 * DotMatchHost::kSpeed, 1.0f / 64);
  EXPECT_EQ(snaps[0].lastInput, 400 - static_cast<int>(MatchRunner::kMaxPendingInputs) + 3);
}

TEST(OnlineMatchRunner, SnapshotsAreMadeAgainstWhatThePersonAcknowledged) {
  Runner r(MatchKind::Royale);
  r.runner.Begin();
  auto snaps = Only<Snapshot>(For(r.Steps(6), 0));
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[1].baseTick, 0);  // nothing acknowledged yet
  EXPECT_EQ(snaps[1].holes.size(), 20u);

  r.runner.Receive(0, Ack{3});
  r.runner.Receive(1, Ack{1000});  // a snapshot not made yet is not held
  snaps = Only<Snapshot>(For(r.Steps(3), 0));
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snaps[0].baseTick, 3);
  EXPECT_EQ(Only<Snapshot>(For(r.Steps(3), 1))[0].baseTick, 0);
  // An older acknowledgement does not take the newer one back; one riding on an input counts too.
  r.runner.Receive(0, Ack{2});
  r.runner.Receive(0, Sticks(1, 1, 12));
  EXPECT_EQ(Only<Snapshot>(For(r.Steps(3), 0))[0].baseTick, 12);
}

TEST(OnlineMatchRunner, FinishingEndsWithAResultAndALeftSeatHearsNoMore) {
  Runner r(MatchKind::Royale);
  r.runner.Begin();
  r.Steps(30);
  r.runner.SeatLeft(1);
  r.runner.Receive(1, Sticks(1, 1));  // too late: ignored
  auto out = r.Steps(30);
  EXPECT_TRUE(For(out, 1).size() == For(out, kEveryone).size());  // only what goes to all
  EXPECT_FALSE(r.runner.Ended());
  r.runner.Finish();
  out = r.runner.TakeOutgoing();
  ASSERT_FALSE(out.empty());
  const auto result = DecodeServerMessage(out.back().packet);
  ASSERT_TRUE(result);
  EXPECT_EQ(std::get<Result>(*result.message).reason, ResultReason::ServerStopping);
  EXPECT_TRUE(r.runner.Ended());
  r.runner.Step();
  EXPECT_TRUE(r.runner.TakeOutgoing().empty());

  // When every person has gone the match ends without a word.
  Runner empty(MatchKind::Royale);
  empty.runner.SeatLeft(0);
  empty.runner.SeatLeft(1);
  EXPECT_TRUE(empty.runner.Ended());
}

}  // namespace
