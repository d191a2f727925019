// The front as clients meet it: the handshake, joining and playing a match
// of dots to its end, and the bounds that keep one bad or slow client from
// costing anyone else anything.
#include <gtest/gtest.h>

#include <set>

#include "dot_match_host.h"
#include "game/online/quantise.h"
#include "running_front.h"
#include "server/relay.h"
#include "test_client.h"

namespace {

using namespace sinkhole::online;
using namespace online_test;
using sinkhole::server::ServerSettings;

TEST(OnlineFront, TheRightVersionIsWelcomedAndAnotherRefusedOnBothSides) {
  RunningFront front;
  ASSERT_TRUE(front.Listening());
  TestClient good(front.Port());
  good.Send(Hello{kProtocolVersion, "online_tests", "Ann", 101});
  const auto ok = good.NextOf<HelloOk>();
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->version, kProtocolVersion);
  EXPECT_EQ(ok->tickRate, kTickRate);
  EXPECT_EQ(ok->ticksPerSnapshot, kTicksPerSnapshot);

  TestClient old(front.Port());
  old.Send(Hello{static_cast<uint16_t>(kProtocolVersion + 1), "", "", 0});
  const auto refused = old.NextOf<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->reason, RefusedReason::Version);
  EXPECT_EQ(refused->serverVersion, kProtocolVersion);
  const std::string ours = "version " + std::to_string(kProtocolVersion);
  const std::string theirs = "version " + std::to_string(kProtocolVersion + 1);
  EXPECT_NE(refused->text.find(ours), std::string::npos) << refused->text;
  EXPECT_NE(refused->text.find(theirs), std::string::npos) << refused->text;
  EXPECT_TRUE(old.SeesClose());
  const std::string logged = front.LineWith("speaks protocol version");
  EXPECT_NE(logged.find(std::to_string(kProtocolVersion + 1)), std::string::npos) << logged;
  EXPECT_NE(logged.find("server version " + std::to_string(kProtocolVersion)), std::string::npos) << logged;

  // The first client is none the worse.
  good.Send(Ping{42});
  const auto pong = good.NextOf<Pong>();
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->sentAt, 42);
}

Input FullStickRight(int32_t seq) { return Input{seq, seq, {Stick{0, kStrengthSteps}}, 0}; }

TEST(OnlineFront, TwoPeopleJoinPlayTheirMatchToItsEndAndGetTheSameResult) {
  ServerSettings settings = RunningFront::TestSettings();
  settings.peoplePerMatch = 2;
  settings.fillWait = std::chrono::hours(1);  // only two people start it
  RunningFront front(settings);
  TestClient ann(front.Port()), bo(front.Port());
  ASSERT_TRUE(ann.Greet("Ann", 102));
  ASSERT_TRUE(bo.Greet("Bo", 103));
  ann.Send(Join{MatchKind::Classic});
  bo.Send(Join{MatchKind::Classic});

  const auto annJoined = ann.NextOf<Joined>();
  const auto boJoined = bo.NextOf<Joined>();
  ASSERT_TRUE(annJoined && boJoined);
  EXPECT_EQ(annJoined->matchId, boJoined->matchId);
  // The seats go in the order the joins came in, which two connections do not fix.
  const uint8_t annSeat = annJoined->seat, boSeat = boJoined->seat;
  EXPECT_EQ(std::set<int>({annSeat, boSeat}), std::set<int>({0, 1}));
  ASSERT_EQ(annJoined->seats.size(), 7u);
  EXPECT_EQ(annJoined->seats[annSeat], (Seat{"Ann", 102, 1}));
  EXPECT_EQ(annJoined->seats[boSeat], (Seat{"Bo", 103, 1}));
  EXPECT_EQ(annJoined->seats, boJoined->seats);

  // Ann steers right; Bo's stick rests. Each input moves the sender's own hole only.
  for (int32_t seq = 1; seq <= 30; ++seq) ann.Send(FullStickRight(seq));
  std::vector<Result> results;
  for (TestClient* c : {&ann, &bo}) {
    std::optional<Snapshot> last;
    std::optional<Result> result;
    while (auto m = c->Next()) {
      if (auto* s = std::get_if<Snapshot>(&*m)) last = *s;
      if (auto* r = std::get_if<Result>(&*m)) {
        result = *r;
        break;
      }
    }
    ASSERT_TRUE(result) << c->DecodeError();
    ASSERT_TRUE(last);
    results.push_back(*result);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0].matchId, annJoined->matchId);
  EXPECT_EQ(results[0].reason, ResultReason::TimeUp);
  ASSERT_EQ(results[0].ranking.size(), 7u);
  // Ann's steering scored (her stick held after her last input); Bo's resting hole did not,
  // beyond the swallow that the dots' seat 0 always makes.
  const auto placeOf = [&](uint8_t seat) {
    for (const Placing& p : results[0].ranking) {
      if (p.seat == seat) return p;
    }
    return Placing{};
  };
  const auto swallowed = [](uint8_t seat) { return seat == 0 ? 10 : 0; };
  EXPECT_GE(placeOf(annSeat).score, 30 + swallowed(annSeat));
  EXPECT_EQ(placeOf(boSeat).score, swallowed(boSeat));
  EXPECT_EQ(placeOf(boSeat).name, "Bo");

  // Back in the lobby, both may go on.
  ann.Send(Ping{7});
  EXPECT_TRUE(ann.NextOf<Pong>());
}

TEST(OnlineFront, ASeatedClientsMalformedMessageDropsItAloneAndTheMatchPlaysOn) {
  ServerSettings settings = RunningFront::TestSettings();
  settings.peoplePerMatch = 2;
  settings.fillWait = std::chrono::hours(1);
  RunningFront front(settings);
  TestClient bad(front.Port()), good(front.Port());
  ASSERT_TRUE(bad.Greet("Bad"));
  ASSERT_TRUE(good.Greet("Good"));
  bad.Send(Join{MatchKind::Royale});
  good.Send(Join{MatchKind::Royale});
  ASSERT_TRUE(bad.NextOf<Joined>());
  ASSERT_TRUE(good.NextOf<Joined>());
  ASSERT_TRUE(good.NextOf<Snapshot>());

  // An input whose stick count runs past its bytes.
  std::vector<uint8_t> broken = Encode(Input{1, 1, {Stick{}}, 0}).PacketBytes();
  broken[28 + 8] = 8;
  bad.SendBytes(broken);
  const auto bye = bad.NextOf<Bye>();
  ASSERT_TRUE(bye);
  EXPECT_EQ(bye->reason, ByeReason::ProtocolError);
  EXPECT_TRUE(bad.SeesClose());

  // The other person's snapshots keep coming, and the left seat's hole stays in them.
  int32_t lastTick = 0;
  for (int i = 0; i < 20; ++i) {
    const auto s = good.NextOf<Snapshot>();
    ASSERT_TRUE(s) << i;
    EXPECT_GT(s->tick, lastTick);
    lastTick = s->tick;
  }
  good.Send(Ping{1});
  EXPECT_TRUE(good.NextOf<Pong>());
}

// Each fault, from a client greeted and in the lobby: it is told why in a Bye
// and cut off, and a client beside it goes on as before.
TEST(OnlineFront, MalformedOversizedAndOutOfOrderMessagesDropOnlyTheirSender) {
  RunningFront front;
  TestClient bystander(front.Port());
  ASSERT_TRUE(bystander.Greet("Calm"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool greet;
  };
  std::vector<uint8_t> oversized = Encode(Ping{1}).PacketBytes();
  oversized[4] = 0x10;  // declares 4 KB and more: no client message is that long
  std::vector<uint8_t> unknown = Encode(Ping{1}).PacketBytes();
  unknown[9] = 99;
  const std::vector<Case> cases = {
      {"a length no client message has", oversized, true},
      {"an id no client sends", unknown, true},
      {"a snapshot, which only the server sends", Encode(Snapshot{3, 0, 0, 0, {}, {}, {}}).PacketBytes(),
       true},
      {"a Join before the Hello", Encode(Join{}).PacketBytes(), false},
      {"a second Hello", Encode(Hello{kProtocolVersion, "b", "Again", 1}).PacketBytes(), true},
      {"an input outside any match", Encode(FullStickRight(1)).PacketBytes(), true},
  };
  for (const Case& c : cases) {
    TestClient client(front.Port());
    if (c.greet) {
      ASSERT_TRUE(client.Greet("Faulty")) << c.what;
    }
    client.SendBytes(c.bytes);
    const auto bye = client.NextOf<Bye>();
    ASSERT_TRUE(bye) << c.what;
    EXPECT_EQ(bye->reason, ByeReason::ProtocolError) << c.what;
    EXPECT_TRUE(client.SeesClose()) << c.what;
  }
  bystander.Send(Ping{3});
  EXPECT_TRUE(bystander.NextOf<Pong>());
}

TEST(OnlineFront, AStalledClientStallsNeitherItsMatchNorTheOtherPerson) {
  ServerSettings settings = RunningFront::TestSettings();
  settings.peoplePerMatch = 2;
  settings.fillWait = std::chrono::hours(1);
  settings.socketSendBuffer = 4096;
  settings.idleTimeout = std::chrono::hours(1);
  settings.writeStall = std::chrono::hours(1);
  RunningFront front(settings);
  // It never reads after its Joined, nor acknowledges: every snapshot it is sent is whole.
  TestClient stalled(front.Port(), 2048);
  TestClient reader(front.Port());
  ASSERT_TRUE(stalled.Greet("Stalled"));
  ASSERT_TRUE(reader.Greet("Reader"));
  stalled.Send(Join{MatchKind::Royale});
  reader.Send(Join{MatchKind::Royale});
  ASSERT_TRUE(stalled.NextOf<Joined>());
  ASSERT_TRUE(reader.NextOf<Joined>());

  // Read on until the stalled client's path is full and its snapshots replace each other (a
  // second of them: a reader on a busy machine may see one of its own replaced now and then),
  // then on: the reader's keep coming.
  int32_t lastTick = 0;
  int afterStall = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (afterStall < 40 && std::chrono::steady_clock::now() < deadline) {
    const auto s = reader.NextOf<Snapshot>();
    ASSERT_TRUE(s) << "the reader's snapshots stopped";
    ASSERT_GT(s->tick, lastTick);
    lastTick = s->tick;
    reader.Send(Ack{s->tick});
    if (front.Stats().snapshotsCoalesced >= kTickRate / kTicksPerSnapshot) ++afterStall;
  }
  EXPECT_EQ(afterStall, 40);
}

TEST(OnlineFront, ConnectionsAreBoundedPerAddressAndInAll) {
  struct Case {
    const char* what;
    int perAddress, maxClients;
    RefusedReason reason;
  };
  for (const Case& c : {Case{"per address", 3, 100, RefusedReason::TooManyFromAddress},
                        Case{"in all", 100, 3, RefusedReason::Full}}) {
    ServerSettings settings = RunningFront::TestSettings();
    settings.connectionsPerAddress = c.perAddress;
    settings.maxClients = c.maxClients;
    RunningFront front(settings);
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 3; ++i) {
      clients.push_back(std::make_unique<TestClient>(front.Port()));
      ASSERT_TRUE(clients.back()->Greet("Guest")) << c.what;
    }
    TestClient extra(front.Port());
    const auto refused = extra.NextOf<Refused>();
    ASSERT_TRUE(refused) << c.what;
    EXPECT_EQ(refused->reason, c.reason) << c.what;
    EXPECT_TRUE(extra.SeesClose()) << c.what;
    // One going makes room for the next.
    clients.front()->Send(Bye{ByeReason::Leaving, ""});
    EXPECT_TRUE(clients.front()->SeesClose()) << c.what;
    TestClient next(front.Port());
    EXPECT_TRUE(next.Greet("Next")) << c.what;
  }
}

TEST(OnlineFront, AFloodOfMessagesAndASilentConnectionAreCutOff) {
  ServerSettings settings = RunningFront::TestSettings();
  settings.messagesPerSecond = 5;
  settings.messageBurst = 20;
  settings.helloDeadline = std::chrono::milliseconds(200);
  RunningFront front(settings);
  TestClient calm(front.Port());
  ASSERT_TRUE(calm.Greet("Calm"));

  TestClient flood(front.Port());
  ASSERT_TRUE(flood.Greet("Flood"));
  std::vector<uint8_t> pings;
  for (int i = 0; i < 200; ++i) {
    const auto p = Encode(Ping{i}).PacketBytes();
    pings.insert(pings.end(), p.begin(), p.end());
  }
  flood.SendBytes(pings);
  const auto bye = flood.NextOf<Bye>();
  ASSERT_TRUE(bye);
  EXPECT_EQ(bye->reason, ByeReason::Flood);
  EXPECT_TRUE(flood.SeesClose());

  // A connection that never says hello is let go.
  TestClient silent(front.Port());
  const auto timeout = silent.NextOf<Bye>();
  ASSERT_TRUE(timeout);
  EXPECT_EQ(timeout->reason, ByeReason::Timeout);
  EXPECT_TRUE(silent.SeesClose());

  calm.Send(Ping{5});
  EXPECT_TRUE(calm.NextOf<Pong>());
}

TEST(OnlineFront, AMatchProcessThatDiesDropsItsPeopleAloneAndTheFrontGoesOn) {
  ServerSettings settings = RunningFront::TestSettings();
  settings.fillWait = std::chrono::seconds(0);  // every join starts a match of its own
  RunningFront front(settings);
  TestClient steady(front.Port()), doomed(front.Port());
  ASSERT_TRUE(steady.Greet("Steady"));
  ASSERT_TRUE(doomed.Greet(DotMatchHost::kDiesName));
  steady.Send(Join{MatchKind::Royale});
  ASSERT_TRUE(steady.NextOf<Joined>());
  doomed.Send(Join{MatchKind::Royale});
  ASSERT_TRUE(doomed.NextOf<Joined>());

  const auto bye = doomed.NextOf<Bye>();
  ASSERT_TRUE(bye);
  EXPECT_EQ(bye->reason, ByeReason::MatchFailed);
  EXPECT_TRUE(doomed.SeesClose());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(steady.NextOf<Snapshot>()) << i;
  EXPECT_EQ(front.Stats().matchesStarted, 2);
  EXPECT_EQ(front.Stats().matchesEnded, 1);
}

// No program to run matches with, or one that cannot be started: the join is
// refused, and the client stays in the lobby to ask again.
TEST(OnlineFront, AServerThatCannotHostAMatchSaysSoAndKeepsTheClient) {
  for (const std::string binary : {"", "/nonexistent/sinkhole-match"}) {
    ServerSettings settings = RunningFront::TestSettings();
    settings.matchBinary = binary;
    settings.fillWait = std::chrono::seconds(0);
    RunningFront front(settings);
    TestClient client(front.Port());
    ASSERT_TRUE(client.Greet("Hopeful"));
    for (int attempt = 0; attempt < 2; ++attempt) {
      client.Send(Join{MatchKind::Classic});
      const auto refused = client.NextOf<Refused>();
      ASSERT_TRUE(refused) << binary;
      EXPECT_EQ(refused->reason, RefusedReason::NoMatches) << binary;
    }
    client.Send(Ping{1});
    EXPECT_TRUE(client.NextOf<Pong>()) << binary;
  }
}

}  // namespace
