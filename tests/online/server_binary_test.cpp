// sinkhole-server as an operator runs it: it says where it listens, and a
// SIGTERM ends its matches with their results and tells every client goodbye.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "test_client.h"

// Spawns the real server as a child process and judges it from outside, by the lines it prints,
// the packets its clients get and its exit status. The first line has to be read before a client
// can connect, because port 0 leaves the choice of port to the system. The child's process id ties
// signalling, waiting and clean-up together: zero means there is no child left to reap.
extern char** environ;

namespace {

using namespace sinkhole::online;
using namespace online_test;

// The server binary, its standard output read line by line.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    args.insert(args.begin(), SERVER_BINARY);
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child, except for the copy made as descriptor
    // 1, since duplicating clears the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // What it logs is for a person running the tests with SINKHOLE_TEST_LOG.
    if (!std::getenv("SINKHOLE_TEST_LOG")) {
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // These pointers reach into the strings of args, which must stay unchanged until the spawn;
    // the null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~ServerProcess() {
    // Still positive only when nobody has waited for the child, as when an assertion ends a test
    // early.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    ::close(out_);
  }

  // The next line of its output, empty at the deadline or its end.
  std::string Line(std::chrono::seconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // One read may bring several lines: after "a\nb\nc" the first call returns a, the next returns
    // b without polling, and c stays pending until its newline comes.
    while (pending_.find('\n') == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0) return {};
      const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      // The time left is worked out afresh on each pass, so interruptions do not stretch the
      // deadline.
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return {};
      char buf[256];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return {};
      pending_.append(buf, static_cast<size_t>(n));
    }
    const size_t end = pending_.find('\n');
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
  }
  void Signal(int s) { ::kill(pid_, s); }
  // Its exit status, or -1 when it did not exit by itself.
  int Wait() {
    int status = 0;
    pid_t done = -1;
    do {
      done = pid_ > 0 ? ::waitpid(pid_, &status, 0) : -1;
    } while (done < 0 && errno == EINTR);
    if (done != pid_) return -1;
    // Forgetting the reaped id keeps the destructor from killing a process that has since been
    // given the same number.
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string pending_;
};

TEST(OnlineServerBinary, ASigtermEndsItsMatchesWithResultsAndSaysGoodbye) {
  // With no time spent waiting for others, Ann's join alone starts a match.
  ServerProcess server({"--port", "0", "--match-binary", DOT_MATCH_BINARY, "--fill-seconds", "0"});
  std::smatch at;
  const std::string first = server.Line();
  ASSERT_TRUE(std::regex_search(first, at, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) << first;
  const auto port = static_cast<uint16_t>(std::stoi(at[1]));

  TestClient player(port), idle(port);
  ASSERT_TRUE(player.Greet("Ann"));
  ASSERT_TRUE(idle.Greet("Bo"));
  player.Send(Join{MatchKind::Royale});  // a royale of dots lasts until it is finished
  ASSERT_TRUE(player.NextOf<Joined>());
  // A snapshot shows the match is being played before the signal arrives.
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
  // Bo greeted but never joined, which covers a connection without a match.
  const auto idleBye = idle.NextOf<Bye>();
  ASSERT_TRUE(idleBye);
  EXPECT_EQ(idleBye->reason, ByeReason::ServerStopping);
  EXPECT_TRUE(idle.SeesClose());
  player.Close();
  idle.Close();
  EXPECT_EQ(server.Wait(), 0);
}

TEST(OnlineServerBinary, ACommandLineItCannotRunIsRefused) {
  // In turn: a port above 65535, a missing value, a negative time, a malformed address, and a
  // value given to a plain flag.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port"}, {"--fill-seconds", "-1"}, {"--listen", "x"}, {"--help=1"}}) {
    ServerProcess server(args);
    EXPECT_EQ(server.Wait(), 2) << args[0];
  }
  ServerProcess help({"--help"});
  EXPECT_NE(help.Line().find("usage: sinkhole-server"), std::string::npos);
  EXPECT_EQ(help.Wait(), 0);
}

}  // namespace
