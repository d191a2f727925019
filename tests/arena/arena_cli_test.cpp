/*
 * Runs the built game through the shell and judges it by its standard output and the files it
 * leaves. RunGame collects the output, LastLine cuts out the JSON report that closes it, and the
 * fixture makes a folder for the tests to pass as --data-dir. The tests cover repeatability by
 * seed, the contents of a full match's report, and the exit status of a refused command line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The game binary run headless, its standard output.
std::string RunGame(const std::string& args) {
  // The shell reads the arguments unquoted, so they may carry shell syntax of their own. The
  // stderr redirect binds to the last command: with "; echo status $?" added it covers the echo,
  // not the game.
  const std::string command =
      std::string("SDL_AUDIODRIVER=dummy ") + SINKHOLE_BINARY + " " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

std::string LastLine(const std::string& text) {
  // Skips the newlines at the end first. For "a\nb\n" the end is 2, the newline before it is at 1,
  // and the piece from 2 of length 1 is "b". Text without an inner newline starts at 0.
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class ArenaCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sinkhole-arena-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(ArenaCli, TheSameSeedGivesTheSameReportAndTheSaveIsLeftAlone) {
  const fs::path save = dir / "LocalDataMgr.json";
  const std::string record = R"({"RoleName":"Player","CurSkinId":103,"Coin":77,"Level":9})";
  // The temporary stream closes at the end of this statement, so the record is written out before
  // its time is read.
  std::ofstream(save) << record;
  const auto stamp = fs::last_write_time(save);
  const std::string args =
      "--headless --arena royale --bot --seed 11 --frames 900 --report json --data-dir " + dir.string();
  const std::string first = RunGame(args);
  const std::string second = RunGame(args);
  // Two runs that both printed nothing would be equal, so emptiness is ruled out first.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  const auto report = nlohmann::json::parse(LastLine(first));
  EXPECT_EQ(report["kind"], "royale");
  EXPECT_EQ(report["GameMode"], 3);
  EXPECT_EQ(report["holes"], 20);
  ASSERT_EQ(report["ranking"].size(), 20u);
  for (const auto& r : report["ranking"]) {
    EXPECT_TRUE(r.contains("name") && r.contains("score") && r.contains("level") && r.contains("kills"));
  }
  EXPECT_GE(report["place"].get<int>(), 1);
  EXPECT_LE(report["place"].get<int>(), 20);
  EXPECT_TRUE(report["city_at_60_s"].is_null()) << "a run of 15 s never saw the city a minute in";
  std::ifstream in(save);
  std::stringstream now;
  now << in.rdbuf();
  EXPECT_EQ(now.str(), record);
  // The time as well as the text, since a rewrite with the same bytes would pass the check above.
  EXPECT_EQ(fs::last_write_time(save), stamp);
  // Another seed plays another match.
  EXPECT_NE(RunGame("--headless --arena royale --bot --seed 12 --frames 900 --report json --data-dir " +
                    dir.string()),
            first);
}

TEST_F(ArenaCli, AWholeClassicMatchEndsWithItsRankingAndReport) {
  const std::string out =
      RunGame("--headless --arena classic --bot --seed 5 --report json --data-dir " + dir.string());
  const auto report = nlohmann::json::parse(LastLine(out));
  EXPECT_EQ(report["kind"], "classic");
  EXPECT_EQ(report["holes"], 7);
  // 120 seconds at 60 frames each; no --frames is given, so the match runs to its own end.
  EXPECT_EQ(report["frames"], 7200);
  EXPECT_DOUBLE_EQ(report["seconds"].get<double>(), 120.0);
  EXPECT_DOUBLE_EQ(report["length"].get<double>(), 120.0);
  // How the match grew: the second each hole reached each of its levels, in
  // order, one per level above the first.
  for (const auto& r : report["ranking"]) {
    const auto& levels = r["levels"];
    // A hole that ended on level 4 has three times listed, one that never grew an empty list.
    ASSERT_EQ(levels.size(), r["level"].get<size_t>() - 1) << r["name"];
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_GE(levels[i].get<double>(), i ? levels[i - 1].get<double>() : 0.0) << r["name"];
      EXPECT_LE(levels[i].get<double>(), 120.0) << r["name"];
    }
  }
  // Each swallow of a hole with its second, in order.
  double last = 0;
  for (const auto& sw : report["swallows"]) {
    EXPECT_GE(sw["second"].get<double>(), last);
    last = sw["second"].get<double>();
  }
  EXPECT_LE(last, 120.0);
  // A minute in: the player's level and what the city still held, some of it too wide for it.
  const auto& city = report["city_at_60_s"];
  ASSERT_TRUE(city.is_object());
  EXPECT_GE(city["player_level"].get<int>(), 2);
  EXPECT_GT(city["standing"].get<int>(), 0);
  EXPECT_LE(city["out_of_reach"].get<int>(), city["standing"].get<int>());
  EXPECT_GE(city["out_of_reach_points"].get<int>(), city["out_of_reach"].get<int>());
  // One line per hole of the final ranking, best first, before the report.
  const std::string text = "\n" + out;
  EXPECT_NE(text.find("\n1. "), std::string::npos);
  EXPECT_LT(text.find("\n1. "), text.find("\n7. "));
  // A missing seventh line would give npos, which passes the check above but fails here.
  EXPECT_LT(text.find("\n7. "), text.find("\n{"));
  EXPECT_FALSE(fs::exists(dir / "LocalDataMgr.json"));
}

TEST_F(ArenaCli, AKindItDoesNotKnowIsRefused) {
  // RunGame drops the exit status when it closes the pipe, so the shell is made to print it.
  const std::string out = RunGame("--headless --arena tag; echo status $?");
  EXPECT_NE(out.find("status 2"), std::string::npos);
}

}  // namespace
