// The arena's rules as the match server hosts them: a person's hole answers
// only its stick and only at its speed; a hole whose person went plays on by
// itself; the ranking and the coins are the rules' own.
#include "server/arena_match_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/arena/arena_director.h"
#include "game/arena/arena_kind.h"
#include "game/holes/base_hole.h"
#include "game/holes/player_pool.h"
#include "game/online/quantise.h"
#include "game/state/common_data.h"

namespace {

using namespace sinkhole;
using namespace sinkhole::online;
using sinkhole::server::ArenaMatchHost;
using sinkhole::server::MatchSetup;

constexpr int kCountdownTicks = static_cast<int>(ArenaDirector::CountdownSeconds * kTickRate) + 2;

struct Hosted {
  explicit Hosted(std::vector<server::PersonSeat> people)
      : host(MatchSetup{1, MatchKind::Classic, std::move(people), 30, 5}),
        sticks(static_cast<size_t>(SeatsOf(MatchKind::Classic))) {}
  void Step(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      events.clear();
      host.Step(sticks, events);
    }
  }
  engine::Vec2 At(int seat) const {
    const HoleState h = host.State().holes.at(static_cast<size_t>(seat));
    return {PositionOf(h.x), PositionOf(h.z)};
  }
  ArenaMatchHost host;
  std::vector<Stick> sticks;
  std::vector<Event> events;
};

TEST(ArenaMatchHost, APersonsHoleGoesWhereItsStickPointsAtItsSpeedAndNoFurther) {
  Hosted m({{"Ann", 101}, {"Bo<b>", 9999}});
  ASSERT_TRUE(m.host.Ready());
  const auto plan = m.host.Plan();
  ASSERT_EQ(plan.seats.size(), 7u);
  EXPECT_EQ(plan.seats[0].name, "Ann");
  EXPECT_EQ(plan.seats[1].name, "Bo<b>");
  EXPECT_EQ(plan.seats[1].skin, UserData::kDefaultSkin);  // a skin the game does not know
  EXPECT_EQ(plan.lengthMs, 30000u);

  // Pushed in the countdown, nothing moves yet.
  m.Step(kCountdownTicks - 60);
  m.sticks[0] = m.sticks[1] = QuantiseStick({1, 0});
  const engine::Vec2 start0 = m.At(0), start1 = m.At(1);
  m.Step(30);
  EXPECT_EQ(m.At(0), start0);
  EXPECT_EQ(m.At(1), start1);
  m.sticks.assign(m.sticks.size(), Stick{});
  m.Step(40);

  // Seat 0 is the match's player hole, seat 1 a rival's: both go the way pushed, at their speed.
  for (const auto& [seat, stick] : std::vector<std::pair<int, engine::Vec2>>{{0, {1, 0}}, {1, {0, -0.2f}}}) {
    m.sticks.assign(m.sticks.size(), Stick{});
    m.sticks[seat] = QuantiseStick(stick);
    const engine::Vec2 from = m.At(seat), other = m.At(1 - seat);
    constexpr int kTicks = 30;
    m.Step(kTicks);
    const engine::Vec2 moved = m.At(seat) - from;
    float fastest = 0;  // a hole grows faster as it levels up
    for (const auto& hole : PlayerPool::PlayerBuffer) fastest = std::max(fastest, hole->MoveSpeed);
    const float most = kTicks * fastest * (1.0f / kTickRate);
    const float least = kTicks * CommonData::MoveSpeed * (1.0f / kTickRate);
    EXPECT_GE(glm::length(moved), least * 0.95f) << seat;
    EXPECT_LE(glm::length(moved), std::max(most, least) * 1.05f + 0.05f) << seat;
    EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(stick)), 0.99f) << seat;
    EXPECT_EQ(m.At(1 - seat), other) << "a person's hole at rest stays put";
  }
}

TEST(ArenaMatchHost, AHoleWhosePersonWentPlaysOnAndTheRankingPaysByTheRules) {
  Hosted m({{"Ann", 101}, {"Bo", 102}});
  ASSERT_TRUE(m.host.Ready());
  m.Step(kCountdownTicks);
  const engine::Vec2 start0 = m.At(0), start1 = m.At(1);
  m.host.SeatLeft(0);
  m.host.SeatLeft(1);
  m.Step(5 * kTickRate);
  EXPECT_GT(glm::length(m.At(0) - start0), 1.0f);
  EXPECT_GT(glm::length(m.At(1) - start1), 1.0f);

  EXPECT_FALSE(m.host.Over());
  m.host.Finish();
  EXPECT_EQ(m.host.Over(), ResultReason::ServerStopping);
  const auto ranking = m.host.Ranking();
  ASSERT_EQ(ranking.size(), 7u);
  std::set<int> seats;
  for (size_t i = 0; i < ranking.size(); ++i) {
    const Placing& p = ranking[i];
    EXPECT_EQ(p.place, i + 1);
    if (i > 0) {
      EXPECT_LE(p.score, ranking[i - 1].score);
    }
    EXPECT_EQ(p.coins, ArenaCoins(ArenaKind::Classic, p.place, p.score));
    EXPECT_EQ(p.score, m.host.State().holes[p.seat].score);
    seats.insert(p.seat);
  }
  EXPECT_EQ(seats.size(), 7u);
}

}  // namespace
