// The game binary run as a player runs it: its command line, its data folder
// and the signals that stop it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/data_folder.h"
#include "game/state/user_data.h"
#include "nlohmann/json.hpp"

namespace {

namespace fs = std::filesystem;

// How the game is started, beyond its command line.
struct Launch {
  std::vector<std::string> unset = {};                        // environment variables it does not get
  std::vector<std::pair<std::string, std::string>> set = {};  // and those it gets
  fs::path cwd = {};                                          // its working folder
  std::vector<int> ignored = {};  // signals it starts with ignored, as nohup starts a program
};

// One run of the game binary, with its output read as it comes.
class Game {
 public:
  explicit Game(const std::vector<std::string>& args, const Launch& launch = {}) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // a group of its own, so that what it starts goes with it
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
      for (const std::string& name : launch.unset) unsetenv(name.c_str());
      for (const auto& [name, value] : launch.set) setenv(name.c_str(), value.c_str(), 1);
      for (const int signal : launch.ignored) std::signal(signal, SIG_IGN);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(99);
      std::vector<char*> argv{const_cast<char*>(SINKHOLE_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(SINKHOLE_BINARY, argv.data());
      _exit(98);
    }
    setpgid(pid_, pid_);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Game() {
    if (pid_ > 0 && status_ < 0) {
      kill(-pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Reads until standard output holds `text` after what was read before
  // `from`; false when the game ends first or a minute passes.
  bool WaitForOutput(const std::string& text, size_t from = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (stdout_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !ReadSome(1000)) return false;
    }
    return true;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // Runs to the end; the wait status.
  int Wait() {
    if (status_ >= 0) return status_;
    while (ReadSome(-1)) {
    }
    waitpid(pid_, &status_, 0);
    return status_;
  }
  int ExitCode() {
    const int s = Wait();
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  const std::string& out() const { return stdout_; }
  const std::string& err() const { return stderr_; }

  // Reads what comes within `timeoutMs`; false once both outputs are closed.
  bool ReadSome(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) return false;
    if (poll(fds, 2, timeoutMs) <= 0) return true;
    Drain(out_, fds[0].revents, stdout_);
    Drain(err_, fds[1].revents, stderr_);
    return out_ >= 0 || err_ >= 0;
  }

 private:
  static void Drain(int& fd, short events, std::string& into) {
    if (fd < 0 || !(events & (POLLIN | POLLHUP))) return;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
    } else {
      close(fd);
      fd = -1;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = -1;
  std::string stdout_, stderr_;
};

// An X server of the test's own (Xvfb), on a display number it picks
// itself, for the game's real window.
class XServer {
 public:
  XServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(ready[1], 3);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "720x1280x24", "-nolisten", "tcp", nullptr);
      _exit(98);
    }
    close(ready[1]);
    char number[16] = {};
    const ssize_t n = read(ready[0], number, sizeof number - 1);  // written once the server listens
    close(ready[0]);
    if (n > 0) display_ = ":" + std::string(number, static_cast<size_t>(n - 1));
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class Binary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sinkhole-app-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Data() const { return (dir / "data").string(); }
  std::string SaveText() const {
    return engine::ReadText((dir / "data" / "LocalDataMgr.json").string()).value_or("");
  }

  // Reads the save file (the game rewrites it every second) until `ready`,
  // reading the game's output meanwhile; false when the game ends first or
  // a minute passes.
  template <class Ready>
  bool WaitForSave(Game& game, Ready ready) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      const auto save = nlohmann::json::parse(SaveText(), nullptr, false);
      if (save.is_object() && ready(save)) return true;
      if (!game.ReadSome(50)) return false;
    }
    return false;
  }

  fs::path dir;
};

TEST_F(Binary, ARefusedCommandLineEndsAtOnceWithStatusTwoAndTouchesNothing) {
  const std::vector<std::vector<std::string>> lines = {
      {"--data-dir", "--headless"},
      {"--screenshot", ""},
      {"--data-dir", ""},
      {"--autoplay", "2"},
      {"--level", "3", "--level", "4", "--headless", "--frames", "1"}};
  for (const auto& line : lines) {
    Game game(line, {.cwd = dir});
    EXPECT_EQ(game.ExitCode(), 2) << line[0];
    EXPECT_NE(game.err().find("sinkhole: " + line[0]), std::string::npos) << game.err();
    EXPECT_NE(game.err().find("--help"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "no folder named after a flag";
}

TEST_F(Binary, WithoutADisplayTheWindowIsRefusedWithTheWayOut) {
  Game game({"--data-dir", Data()}, {.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
  EXPECT_EQ(game.ExitCode(), 1);
  EXPECT_NE(game.err().find("DISPLAY"), std::string::npos) << game.err();
  EXPECT_NE(game.err().find("--headless"), std::string::npos) << game.err();
}

// A display that is named but does not answer is no display: the game does
// not run unseen, it ends at once with the same way out.
TEST_F(Binary, ADisplayThatDoesNotAnswerIsRefusedAsNoDisplay) {
  int unused = 900;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  Game game({"--data-dir", Data(), "--frames", "600"}, {.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                                        .set = {{"DISPLAY", ":" + std::to_string(unused)}}});
  EXPECT_EQ(game.ExitCode(), 1);
  EXPECT_NE(game.err().find("no display to open the game window on (no display server answers at DISPLAY=:"),
            std::string::npos)
      << game.err();
  EXPECT_NE(game.err().find("--headless"), std::string::npos) << game.err();
}

// A stop signal is a quit: the record is saved whole, nothing played is
// lost, and the process ends by that signal. While it runs, a second copy on
// the same folder is turned away.
TEST_F(Binary, AStopSignalSavesAndEndsByThatSignalAndASecondCopyIsTurnedAway) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    Game game({"--headless", "--autoplay", "10000", "--data-dir", Data(), "--report", "json"});
    ASSERT_TRUE(game.WaitForOutput(": won")) << game.out() << game.err();
    // A won level pays at its result screen, a moment after the line: stop
    // the game only once the coins are in the saved record.
    ASSERT_TRUE(WaitForSave(game, [](const nlohmann::json& save) { return save.value("Coin", 0) >= 50; }))
        << SaveText();
    if (signal == SIGTERM) {
      Game second({"--headless", "--frames", "1", "--data-dir", Data()});
      EXPECT_EQ(second.ExitCode(), 1);
      EXPECT_NE(second.err().find("already running from the data folder " + Data()), std::string::npos)
          << second.err();
    }
    game.Signal(signal);
    const int status = game.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(game.out().find("not finished"), std::string::npos) << game.out();
    // The report's record is the one in memory when the game stopped.
    const std::string last = game.out().substr(game.out().rfind('\n', game.out().size() - 2) + 1);
    const auto report = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(report.is_object()) << last;
    EXPECT_EQ(nlohmann::json::parse(SaveText(), nullptr, false), report["save"]) << SaveText();
    EXPECT_GE(report["save"]["Coin"].get<int>(), 50);
  }
  // The lock went with the process.
  Game after({"--headless", "--frames", "1", "--data-dir", Data()});
  EXPECT_EQ(after.ExitCode(), 0) << after.err();
}

// A data folder that cannot be used is never a crash: given on the command
// line it is refused; named by the environment, the game says why progress
// cannot be saved and plays on.
TEST_F(Binary, ADataFolderThatCannotBeUsedIsRefusedOrTold) {
  fs::create_symlink(dir / "loop", dir / "loop");
  std::ofstream(dir / "file") << "mine";
  const std::string unusable[] = {(dir / std::string(300, 'n')).string(),
                                  (dir / "loop" / "sinkhole").string(), (dir / "file").string()};
  for (const std::string& folder : unusable) {
    SCOPED_TRACE(folder.substr(folder.size() - 20));
    Game given({"--headless", "--frames", "30", "--data-dir", folder});
    EXPECT_EQ(given.ExitCode(), 2) << given.err();
    EXPECT_NE(given.err().find("sinkhole: --data-dir " + folder + " cannot be used: "), std::string::npos)
        << given.err();
    for (const char* variable : {"XDG_DATA_HOME", "HOME"}) {
      Game named({"--headless", "--frames", "30"}, {.unset = {"XDG_DATA_HOME"}, .set = {{variable, folder}}});
      EXPECT_EQ(named.ExitCode(), 0) << variable << ": " << named.err();
      EXPECT_NE(named.err().find("Your progress cannot be saved"), std::string::npos)
          << variable << ": " << named.err();
    }
  }
  EXPECT_EQ(engine::ReadText((dir / "file").string()), "mine");
}

// A signal the game was started with ignored (nohup, a shell's background
// job) stays ignored: the game plays on through it.
TEST_F(Binary, ASignalInheritedAsIgnoredStaysIgnored) {
  Game game({"--headless", "--autoplay", "10000", "--data-dir", Data()}, {.ignored = {SIGHUP, SIGINT}});
  ASSERT_TRUE(game.WaitForOutput(": won")) << game.out() << game.err();
  for (const int ignored : {SIGHUP, SIGINT}) {
    const size_t seen = game.out().size();
    game.Signal(ignored);
    EXPECT_TRUE(game.WaitForOutput(": won", seen)) << ignored << ": " << game.err();  // still playing
  }
  game.Signal(SIGTERM);
  const int status = game.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// In the window, what the player must know comes in a box of the game's
// own: the game goes on behind it, so a stop signal still ends the game,
// saved, while the box is up.
TEST_F(Binary, AStopSignalEndsTheWindowedGameWhileTheBoxIsUp) {
  const XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove_all(Data());
    fs::create_directories(Data());
    std::ofstream(dir / "data" / "LocalDataMgr.json") << "{broken";  // kept aside, and the player told
    Game game({"--data-dir", Data()},
              {.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, .set = {{"DISPLAY", x.display()}}});
    // The first save a second in: the game runs with the box up.
    ASSERT_TRUE(WaitForSave(game, [](const nlohmann::json&) { return true; })) << game.err();
    game.Signal(signal);
    const int status = game.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << game.err();
    EXPECT_NE(game.err().find("Your save could not be used"), std::string::npos) << game.err();
    EXPECT_EQ(sinkhole::UserData::FromJson(SaveText()), sinkhole::UserData{}) << SaveText();
    EXPECT_EQ(engine::ReadText((dir / "data" / "LocalDataMgr.json.bad.1").string()), "{broken");
  }
}

TEST_F(Binary, TheLogAskedForHoldsTheWholeRun) {
  Game game({"--headless", "--autoplay", "1", "--log", "--data-dir", Data()});
  EXPECT_EQ(game.ExitCode(), 0) << game.err();
  const std::string log = engine::ReadText((dir / "data" / "sinkhole.log").string()).value_or("");
  EXPECT_NE(log.find("[Info] LocalDataMgr: "), std::string::npos) << log.substr(0, 300);  // start-up
  EXPECT_NE(log.find("GameOver"), std::string::npos) << log.substr(0, 300);               // the level's end
}

}  // namespace
