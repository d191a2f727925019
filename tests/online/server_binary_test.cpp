// sinkhole-server as an operator runs it: it says where it listens, and a
// SIGTERM ends its matches with their results and tells every client goodbye.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_client.h"

namespace {

using namespace sinkhole::online;
using namespace online_test;

TEST(OnlineServerBinary, ASigtermEndsItsMatchesWithResultsAndSaysGoodbye) {
  ChildProcess server(SERVER_BINARY, {"--port", "0", "--match-binary", DOT_MATCH_BINARY, "--fill-seconds", "0"});
  std::smatch at;
  const std::string first = server.Line();
  ASSERT_TRUE(std::regex_search(first, at, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) << first;
  const auto port = static_cast<uint16_t>(std::stoi(at[1]));

  TestClient player(port), idle(port);
  ASSERT_TRUE(player.Greet("Ann"));
  ASSERT_TRUE(idle.Greet("Bo"));
  player.Send(Join{MatchKind::Royale});  // a royale of dots lasts until it is finished
  ASSERT_TRUE(player.NextOf<Joined>());
  ASSERT_TRUE(player.NextOf<Snapshot>());

  server.Signal(SIGTERM);
  const auto result = player.NextOf<Result>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->reason, ResultReason::ServerStopping);
  EXPECT_EQ(result->ranking.size(), 20u);
  const auto bye = player.NextOf<Bye>();
  ASSERT_TRUE(bye);
  EXPECT_EQ(bye->reason, ByeReason::ServerStopping);
  EXPECT_TRUE(player.SeesClose());
  const auto idleBye = idle.NextOf<Bye>();
  ASSERT_TRUE(idleBye);
  EXPECT_EQ(idleBye->reason, ByeReason::ServerStopping);
  EXPECT_TRUE(idle.SeesClose());
  player.Close();
  idle.Close();
  EXPECT_EQ(server.Wait(), 0);
}

TEST(OnlineServerBinary, ACommandLineItCannotRunIsRefused) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port"}, {"--fill-seconds", "-1"}, {"--listen", "x"}, {"--help=1"}}) {
    ChildProcess server(SERVER_BINARY, args);
    EXPECT_EQ(server.Wait(), 2) << args[0];
  }
  ChildProcess help(SERVER_BINARY, {"--help"});
  EXPECT_NE(help.Line().find("usage: sinkhole-server"), std::string::npos);
  EXPECT_EQ(help.Wait(), 0);
}

}  // namespace
