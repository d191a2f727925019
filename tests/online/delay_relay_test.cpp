// The delaying relay that tests of play over a far-away link put between a
// client and the server: it passes everything on, in order, and late.
#include "support/delay_relay.h"

#include <gtest/gtest.h>

#include "running_front.h"
#include "test_client.h"

namespace {

using namespace sinkhole::online;
using namespace online_test;
using Clock = std::chrono::steady_clock;

TEST(DelayRelay, PassesEverythingOnInOrderAndNoSoonerThanItsDelay) {
  RunningFront front;
  test_support::DelayRelay relay(front.Port());
  TestClient client(relay.Port());
  ASSERT_TRUE(client.Greet("Far"));

  // One ping alone: there and back, each way at least the delay less its spread.
  const auto sent = Clock::now();
  client.Send(Ping{-1});
  ASSERT_TRUE(client.NextOf<Pong>());
  EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(2 * (100 - 20)));

  // Many in a row, each its own read at the relay: every answer comes, in order.
  for (int i = 0; i < 50; ++i) client.Send(Ping{i});
  for (int i = 0; i < 50; ++i) {
    const auto pong = client.NextOf<Pong>();
    ASSERT_TRUE(pong) << i;
    EXPECT_EQ(pong->sentAt, i);
  }
  // A hang-up is passed on too.
  client.Send(Bye{ByeReason::Leaving, ""});
  EXPECT_TRUE(client.SeesClose());
}

}  // namespace
