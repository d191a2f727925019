#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/online/baselines.h"
#include "game/online/codec.h"
#include "game/online/world_state.h"

namespace {

using namespace sinkhole::online;

// A match of `seats` holes that wander, score, level up and swallow
// buildings, a few of which come back, stepped one snapshot at a time.
class WanderingMatch {
 public:
  explicit WanderingMatch(int seats) : random_(7) { state_.holes.resize(static_cast<size_t>(seats)); }

  const WorldState& Next() {
    state_.tick += kTicksPerSnapshot;
    state_.clock = static_cast<uint16_t>(std::max(0, 1200 - state_.tick / 6));
    for (size_t seat = 0; seat < state_.holes.size(); ++seat) {
      HoleState& h = state_.holes[seat];
      if (seat % 4 != 3) {  // a quarter of them rest
        h.x =
            static_cast<int16_t>(std::clamp<int>(h.x + Draw(-60, 60), -kMaxPositionSteps, kMaxPositionSteps));
        h.z =
            static_cast<int16_t>(std::clamp<int>(h.z + Draw(-60, 60), -kMaxPositionSteps, kMaxPositionSteps));
      }
      if (Draw(0, 9) == 0) h.score += Draw(1, 20);
      h.level = static_cast<uint8_t>(std::min(kMaxLevel, 1 + h.score / 50));
      h.alive = Draw(0, 30) != 0;
      h.crown = seat == 0;
    }
    const auto id = static_cast<uint16_t>(Draw(0, 2402));
    const auto at = std::lower_bound(state_.down.begin(), state_.down.end(), id);
    if (at == state_.down.end() || *at != id) {
      state_.down.insert(at, id);
    } else if (Draw(0, 2) == 0) {
      state_.down.erase(at);
    }
    return state_;
  }

 private:
  int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  std::mt19937 random_;
  WorldState state_;
};

// Through the wire, as a client gets it.
Snapshot Sent(const Snapshot& s) {
  const auto decoded = DecodeServerMessage(Encode(s).PacketBytes());
  EXPECT_TRUE(decoded) << decoded.error;
  return std::get<Snapshot>(*decoded.message);
}

TEST(OnlineSnapshots, AClientThatMissesSnapshotsStillConvergesFromWhatItAcknowledged) {
  WanderingMatch match(20);
  Baselines server(64);
  Baselines client(32);
  std::mt19937 net(3);
  int32_t acked = 0;
  int received = 0, deltas = 0;
  for (int step = 0; step < 600; ++step) {
    const WorldState& now = match.Next();
    server.Keep(now);
    const Snapshot s = MakeSnapshot(now, server.Find(acked), 0);
    if (net() % 3 == 0) continue;  // lost, or coalesced away by a slow link
    std::string error;
    const auto got = ApplySnapshot(Sent(s), s.baseTick ? client.Find(s.baseTick) : nullptr, error);
    ASSERT_TRUE(got) << "tick " << now.tick << ": " << error;
    ASSERT_EQ(*got, now) << "tick " << now.tick;
    client.Keep(*got);
    ++received;
    deltas += s.baseTick != 0;
    // The acknowledgement reaches the server a few snapshots later, or is lost too.
    if (net() % 4 != 0) acked = client.Latest()->tick - kTicksPerSnapshot * static_cast<int>(net() % 3);
    if (!client.Find(acked)) acked = client.Latest()->tick;
  }
  EXPECT_GT(received, 300);
  EXPECT_GT(deltas, received * 9 / 10);
}

TEST(OnlineSnapshots, OnlyWhatChangedIsSent) {
  WorldState base;
  base.tick = 3;
  base.holes.resize(3);
  base.down = {4, 9};
  WorldState now = base;
  now.tick = 6;
  now.holes[1].x = 64;
  now.holes[2].crown = true;
  now.down = {2, 4};

  const Snapshot s = MakeSnapshot(now, &base, 12);
  EXPECT_EQ(s.baseTick, 3);
  EXPECT_EQ(s.lastInput, 12);
  ASSERT_EQ(s.holes.size(), 2u);
  EXPECT_EQ(s.holes[0].seat, 1);
  EXPECT_EQ(s.holes[0].fields, HoleDelta::kPosition);
  EXPECT_EQ(s.holes[1].seat, 2);
  EXPECT_EQ(s.holes[1].fields, 0);  // the crown rides on every hole sent
  EXPECT_EQ(s.fallen, std::vector<uint16_t>{2});
  EXPECT_EQ(s.restored, std::vector<uint16_t>{9});

  // Nothing acknowledged: the snapshot is whole.
  const Snapshot whole = MakeSnapshot(now, nullptr, 12);
  EXPECT_EQ(whole.baseTick, 0);
  EXPECT_EQ(whole.holes.size(), 3u);
  EXPECT_EQ(whole.fallen, now.down);
  // A base of another shape, or not older than now, is no base.
  WorldState other = base;
  other.holes.resize(4);
  EXPECT_EQ(MakeSnapshot(now, &other, 0).baseTick, 0);
  EXPECT_EQ(MakeSnapshot(base, &now, 0).baseTick, 0);
}

TEST(OnlineSnapshots, ASnapshotReadAgainstAnotherStateIsRefused) {
  WorldState base;
  base.tick = 3;
  base.holes.resize(2);
  base.down = {4};
  WorldState now = base;
  now.tick = 6;
  now.down = {4, 5};
  const Snapshot s = MakeSnapshot(now, &base, 0);
  std::string error;

  EXPECT_FALSE(ApplySnapshot(s, nullptr, error));
  WorldState later = base;
  later.tick = 4;
  EXPECT_FALSE(ApplySnapshot(s, &later, error));
  // The same tick, but a state in which building 5 has already fallen.
  WorldState fallen = base;
  fallen.down = {4, 5};
  EXPECT_FALSE(ApplySnapshot(s, &fallen, error));
  EXPECT_EQ(error, "buildings that fell or came back twice");
  // A seat the client's match does not have.
  Snapshot wide = s;
  wide.holes.push_back(HoleDelta{5, HoleDelta::kLevel, 0, 0, 2});
  EXPECT_FALSE(ApplySnapshot(wide, &base, error));
  // A whole snapshot must hold every seat from the first.
  Snapshot gap = MakeSnapshot(now, nullptr, 0);
  gap.holes.erase(gap.holes.begin());
  EXPECT_FALSE(ApplySnapshot(gap, nullptr, error));

  EXPECT_TRUE(ApplySnapshot(s, &base, error));
}

TEST(OnlineSnapshots, BaselinesKeepTheLatestInOrder) {
  Baselines b(3);
  for (const int32_t tick : {3, 6, 6, 2, 9, 12}) {
    WorldState s;
    s.tick = tick;
    b.Keep(s);
  }
  EXPECT_EQ(b.Size(), 3u);
  EXPECT_EQ(b.Find(3), nullptr);  // pushed out
  EXPECT_EQ(b.Find(2), nullptr);  // older than the latest when it came
  ASSERT_NE(b.Find(6), nullptr);
  EXPECT_EQ(b.Find(6)->tick, 6);
  EXPECT_EQ(b.Latest()->tick, 12);
  EXPECT_EQ(b.Find(7), nullptr);
}

}  // namespace
