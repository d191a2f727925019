// The rules alone (sinkhole-rules) against the whole game: the same headless
// level or match with the same seed gives the same lines and report, and the
// rules' binary holds no screen, start-up or save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;  // the exit status, -1 when it did not end by itself
  std::string out, err;
};

// Runs `program` with `args` to its end and reads what it printed.
Ran Run(const std::string& program, const std::vector<std::string>& args) {
  const fs::path dir = fs::temp_directory_path() / ("sinkhole-rules-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "out", err = dir / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(97);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(98);
  }
  Ran ran;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  const auto read = [](const fs::path& p) {
    std::string text;
    if (FILE* f = fopen(p.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      fclose(f);
    }
    return text;
  };
  ran.out = read(out);
  ran.err = read(err);
  fs::remove_all(dir);
  return ran;
}

// The whole game's headless run, from a data folder of its own: a new
// player's record, as the rules play with.
Ran Game(std::vector<std::string> args) {
  const fs::path data = fs::temp_directory_path() / ("sinkhole-rules-save-" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  args.insert(args.end(), {"--data-dir", data.string()});
  Ran ran = Run(SINKHOLE_BINARY, args);
  fs::remove_all(data);
  return ran;
}

Ran Rules(const std::vector<std::string>& args) { return Run(SINKHOLE_RULES_BINARY, args); }

TEST(RulesBinary, PlaysLevelsAndMatchesAsTheWholeGameDoes) {
  const std::vector<std::vector<std::string>> runs = {
      {"--headless", "--level", "12", "--bot", "--seed", "4", "--report", "json"},
      {"--headless", "--level", "45", "--bot", "--bot-skill", "0.3", "--seed", "2", "--report", "json"},
      {"--headless", "--arena", "classic", "--bot", "--seed", "3", "--report", "json"},
      {"--headless", "--arena", "solo", "--seed", "6", "--report", "json"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[2]);
    const Ran rules = Rules(args);
    const Ran game = Game(args);
    ASSERT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(rules.status, 0) << rules.err;
    EXPECT_NE(rules.out.find("{\"" + std::string(args[1] == "--level" ? "level" : "kind") + "\":"),
              std::string::npos)
        << rules.out;
    EXPECT_EQ(rules.out, game.out);
  }
}

TEST(RulesBinary, RefusesWhatNeedsTheWholeGame) {
  const std::vector<std::vector<std::string>> refused = {
      {"--level", "3"},                                      // no --headless: a window
      {"--headless"},                                        // nothing to play
      {"--headless", "--autoplay", "2"},                     // through the screens
      {"--headless", "--level", "3", "--data-dir", "/tmp"},  // the rules keep no save
      {"--headless", "--level", "3", "--level", "4"},        // refused as the game refuses it
  };
  for (const auto& args : refused) {
    const Ran ran = Rules(args);
    EXPECT_EQ(ran.status, 2) << args.back();
    EXPECT_NE(ran.err.find("sinkhole-rules: "), std::string::npos) << ran.err;
    EXPECT_TRUE(ran.out.empty()) << ran.out;
  }
}

// What a binary links, read from its symbols.
std::string Symbols(const std::string& binary) {
  std::string text;
  if (FILE* nm = popen(("nm -C " + binary).c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, nm)) > 0;) text.append(buf, n);
    pclose(nm);
  }
  return text;
}

TEST(RulesBinary, LinksNoScreenStartUpOrSave) {
  const std::regex above(
      R"(sinkhole::(Ui\w*Panel|RunScreens|GameStart|AutoPlay|LocalDataMgr|VornAdManager)::)");
  const std::string rules = Symbols(SINKHOLE_RULES_BINARY);
  ASSERT_NE(rules.find("sinkhole::SceneMgr::GuanKaPlay"), std::string::npos) << "no symbols read";
  std::smatch found;
  EXPECT_FALSE(std::regex_search(rules, found, above)) << found.str();
  // The same look finds them in the whole game.
  const std::string game = Symbols(SINKHOLE_BINARY);
  EXPECT_TRUE(std::regex_search(game, found, above));
}

}  // namespace
