/*
 * Runs the built game through a shell and judges arena matches by what it prints and what it
 * leaves in the data folder. RunGame returns the standard output, and where a report is wanted
 * LastLine picks out the JSON that follows the ranking. The fixture supplies a folder named by
 * process id and removes it afterwards.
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
  const std::string command =
      std::string("SDL_AUDIODRIVER=dummy ") + SINKHOLE_BINARY + " " + args + " 2>/dev/null";
  // pclose as the deleter waits for the shell, and its exit status is dropped, so a test that
  // needs the status has to print it.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

// Trailing newlines are skipped first: for "a\nb\n" the last other character is at 2 and the
// newline before it at 1, so one character from 2 is returned, "b".
std::string LastLine(const std::string& text) {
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
  // its time is taken.
  std::ofstream(save) << record;
  const auto stamp = fs::last_write_time(save);
  const std::string args =
      "--headless --arena royale --bot --seed 11 --frames 900 --report json --data-dir " + dir.string();
  const std::string first = RunGame(args);
  const std::string second = RunGame(args);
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
  std::ifstream in(save);
  std::stringstream now;
  now << in.rdbuf();
  EXPECT_EQ(now.str(), record);
  // Equal text alone would also pass if the game rewrote the same record; the unchanged time rules
  // that out.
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
  // 120 seconds at 60 frames a second are 7200 frames.
  EXPECT_EQ(report["frames"], 7200);
  EXPECT_DOUBLE_EQ(report["seconds"].get<double>(), 120.0);
  // One line per hole of the final ranking, best first, before the report.
  const std::string text = "\n" + out;
  EXPECT_NE(text.find("\n1. "), std::string::npos);
  EXPECT_LT(text.find("\n1. "), text.find("\n7. "));
  // If rank 7 were missing, find would give npos, which passes the comparison above but fails this
  // one.
  EXPECT_LT(text.find("\n7. "), text.find("\n{"));
  EXPECT_FALSE(fs::exists(dir / "LocalDataMgr.json"));
}

TEST_F(ArenaCli, AKindItDoesNotKnowIsRefused) {
  // The argument text reaches the shell unquoted, so the echo runs as a second command and prints
  // the game's exit status.
  const std::string out = RunGame("--headless --arena tag; echo status $?");
  EXPECT_NE(out.find("status 2"), std::string::npos);
}

}  // namespace
