// Matches of the arena played on the match server by the game's headless
// clients, as players far apart would: the server's rules decide, and every
// client reports what the server decided.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "game/arena/arena_kind.h"
#include "support/delay_relay.h"

namespace {

using namespace online_test;
using nlohmann::json;

// Generous: a match of kMatchSeconds, its countdown, and the city loading
// on a busy machine.
constexpr auto kMatchBound = std::chrono::seconds(120);
constexpr const char* kMatchSeconds = "15";

// A server on a free port that starts a classic once `people` have joined.
struct Server {
  explicit Server(int people)
      : process(SERVER_BINARY,
                {"--port", "0", "--match-people", std::to_string(people), "--fill-seconds", "60",
                 "--match-seconds", kMatchSeconds, "--match-seed", "11"},
                true) {
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    std::smatch at;
    for (std::string line = process.Line(); !line.empty(); line = process.Line()) {
      if (std::regex_search(line, at, listening)) {
        port = static_cast<uint16_t>(std::stoi(at[1]));
        return;
      }
    }
  }
  // Reads its log up to the first line that holds `part`, and returns it.
  std::string LineWith(const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + kMatchBound;
    while (std::chrono::steady_clock::now() < deadline && !process.Ended()) {
      const std::string line = process.Line(std::chrono::seconds(5));
      if (line.find(part) != std::string::npos) return line;
    }
    return {};
  }
  ChildProcess process;
  uint16_t port = 0;
};

std::unique_ptr<ChildProcess> StartClient(const std::string& name, uint16_t port) {
  return std::make_unique<ChildProcess>(
      SINKHOLE_BINARY, std::vector<std::string>{"--headless", "--arena", "classic", "--bot", "--server",
                                                "127.0.0.1:" + std::to_string(port), "--name", name, "--report",
                                                "json"});
}

// The client's JSON report (its last line), once it has ended.
json ReportOf(ChildProcess& client) {
  const std::vector<std::string> lines = client.LinesToEnd(kMatchBound);
  EXPECT_TRUE(client.Ended());
  EXPECT_EQ(client.Wait(), 0);
  if (lines.empty() || lines.back().front() != '{') return json();
  return json::parse(lines.back(), nullptr, false);
}

// The ranking as the server logs it: "1. Name 62, 2. Other 56, ...".
std::string RankingLine(const json& report) {
  std::string line;
  for (const json& p : report["ranking"]) {
    line += (line.empty() ? "" : ", ") + std::to_string(&p - &report["ranking"][0] + 1) + ". " +
            p["name"].get<std::string>() + " " + std::to_string(p["score"].get<int>());
  }
  return line;
}

// The ranking as the server decided it; when each hole levelled up is as
// each client saw it, and differs by the client's own delay.
json Decided(json ranking) {
  for (json& p : ranking) p.erase("levels");
  return ranking;
}

// What every report of one match shares, and what each says of its player.
void ExpectTheServersRanking(const std::map<std::string, json>& reports, const std::string& serverResult) {
  ASSERT_FALSE(reports.empty());
  const json& first = reports.begin()->second;
  ASSERT_EQ(first["ranking"].size(), 7u) << first.dump();
  EXPECT_NE(serverResult.find("result " + RankingLine(first)), std::string::npos)
      << serverResult << "\nvs " << RankingLine(first);
  for (const auto& [name, report] : reports) {
    EXPECT_EQ(Decided(report["ranking"]), Decided(first["ranking"])) << name;
    EXPECT_EQ(report["online"]["reason"], 1) << name;  // the time was up
    int place = 0;
    for (const json& p : report["ranking"]) {
      ++place;
      // What each place pays is the rules' own.
      EXPECT_EQ(p["coins"], sinkhole::ArenaCoins(sinkhole::ArenaKind::Classic, place, p["score"])) << name;
      if (p["name"] == name) {
        EXPECT_EQ(report["place"], place) << name;
        EXPECT_EQ(report["coins"], p["coins"]) << name;
        EXPECT_EQ(report["online"]["seat"], p["seat"]) << name;
      }
    }
  }
}

TEST(OnlineArenaMatch, ThreeClientsPlayAClassicToItsEndAndEachReportsTheServersRanking) {
  Server server(3);
  ASSERT_NE(server.port, 0);
  std::map<std::string, std::unique_ptr<ChildProcess>> clients;
  for (const char* name : {"Ann", "Bo", "Cy"}) clients[name] = StartClient(name, server.port);
  std::map<std::string, json> reports;
  for (auto& [name, client] : clients) reports[name] = ReportOf(*client);
  ExpectTheServersRanking(reports, server.LineWith("result"));
  for (const auto& [name, report] : reports) {
    // Played, not sat out: the bot's stick moved the hole (one at rest swallows nothing), and its
    // traffic stayed small.
    EXPECT_GT(report["ranking"][report["place"].get<int>() - 1]["score"].get<int>(), 0) << name;
    EXPECT_GT(report["online"]["round_trip_ms"]["samples"], 0) << name;
    EXPECT_LE(report["online"]["down_bytes_per_s"], 16 * 1024) << name;
    EXPECT_LE(report["online"]["up_bytes_per_s"], 2 * 1024) << name;
  }
}

TEST(OnlineArenaMatch, AClientKilledAsItsMatchBeginsLeavesItsHoleToABotThatPlaysItOn) {
  Server server(3);
  ASSERT_NE(server.port, 0);
  std::map<std::string, std::unique_ptr<ChildProcess>> clients;
  for (const char* name : {"Ann", "Bo", "Cy"}) clients[name] = StartClient(name, server.port);
  ASSERT_FALSE(server.LineWith("classic with 3 people").empty());
  // Gone before the countdown ends: whatever Cy's hole scores, a bot scored.
  clients["Cy"]->Signal(SIGKILL);
  clients["Cy"]->Wait();
  clients.erase("Cy");
  std::map<std::string, json> reports;
  for (auto& [name, client] : clients) reports[name] = ReportOf(*client);
  ExpectTheServersRanking(reports, server.LineWith("result"));
  const json& ranking = reports["Ann"]["ranking"];
  const auto cy = std::find_if(ranking.begin(), ranking.end(), [](const json& p) { return p["name"] == "Cy"; });
  ASSERT_NE(cy, ranking.end());
  // A hole left at rest would not reach level 2 in a match this short.
  EXPECT_GE((*cy)["level"].get<int>(), 2) << ranking.dump();
}

TEST(OnlineArenaMatch, ASlowJitteryLinkStillEndsTheMatchWithTheServersRankingForEveryone) {
  Server server(3);
  ASSERT_NE(server.port, 0);
  test_support::DelayRelay relay(server.port, {std::chrono::milliseconds(100), std::chrono::milliseconds(20)});
  std::map<std::string, std::unique_ptr<ChildProcess>> clients;
  for (const char* name : {"Ann", "Bo", "Cy"}) clients[name] = StartClient(name, relay.Port());
  std::map<std::string, json> reports;
  for (auto& [name, client] : clients) reports[name] = ReportOf(*client);
  ExpectTheServersRanking(reports, server.LineWith("result"));
  for (const auto& [name, report] : reports) {
    // The relay was in the way: 100 ms each way, less the spread.
    EXPECT_GE(report["online"]["round_trip_ms"]["median"].get<double>(), 160) << name;
    EXPECT_GT(report["ranking"][report["place"].get<int>() - 1]["score"].get<int>(), 0) << name;
  }
}

TEST(OnlineArenaMatch, ClientsCutOffMidMatchComeBackToTheirOwnSeatsAndPlayItToItsEnd) {
  Server server(3);
  ASSERT_NE(server.port, 0);
  test_support::DelayRelay relay(server.port, {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
  std::map<std::string, std::unique_ptr<ChildProcess>> clients;
  for (const char* name : {"Ann", "Bo", "Cy"}) clients[name] = StartClient(name, relay.Port());
  // Once every client is in the match.
  for (auto& [name, client] : clients) ASSERT_NE(client->Line(kMatchBound).find(": seat "), std::string::npos);
  relay.CutAll();
  for (int back = 0; back < 3; ++back) ASSERT_FALSE(server.LineWith(" back").empty()) << back;
  std::map<std::string, json> reports;
  for (auto& [name, client] : clients) reports[name] = ReportOf(*client);
  ExpectTheServersRanking(reports, server.LineWith("result"));
}

}  // namespace
