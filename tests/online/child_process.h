#pragma once

// A program of ours that a test starts and reads, with a deadline on every read.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace online_test {

// A program of ours run for a test, its standard output read line by line.
class ChildProcess {
 public:
  // `withLog`: what it logs (standard error) comes in its output too.
  ChildProcess(const char* binary, std::vector<std::string> args, bool withLog = false) {
    args.insert(args.begin(), binary);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool quiet = !withLog && !std::getenv("SINKHOLE_TEST_LOG");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      // It goes with the test, however the test ends: a server left running would hold its port.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(out[1], 1);
      if (withLog) {
        ::dup2(out[1], 2);
      } else if (quiet) {
        // What it logs is for a person running the tests with SINKHOLE_TEST_LOG.
        const int none = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(none, 2);
      }
      ::execve(binary, argv.data(), environ);
      ::_exit(127);
    }
    if (pid_ < 0) pid_ = 0;
    ::close(out[1]);
    out_ = out[0];
  }
  ~ChildProcess() {
    // A test that failed halfway leaves nothing running.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    ::close(out_);
  }

  // The next line of its output, empty at the deadline or its end.
  std::string Line(std::chrono::seconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pending_.find('\n') == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0) return {};
      const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return {};
      char buf[256];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended_ = true;
        return {};
      }
      pending_.append(buf, static_cast<size_t>(n));
    }
    const size_t end = pending_.find('\n');
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
  }
  // Every line up to the end of its output, or as far as it got by the deadline.
  std::vector<std::string> LinesToEnd(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines;
    while (!ended_ && std::chrono::steady_clock::now() < deadline) {
      std::string line = Line(std::chrono::duration_cast<std::chrono::seconds>(
                                  deadline - std::chrono::steady_clock::now()) +
                              std::chrono::seconds(1));
      if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
  }
  bool Ended() const { return ended_; }
  void Signal(int s) {
    if (pid_ > 0) ::kill(pid_, s);
  }
  // Its exit status, or -1 when it did not exit by itself.
  int Wait() {
    int status = 0;
    pid_t done = -1;
    do {
      done = pid_ > 0 ? ::waitpid(pid_, &status, 0) : -1;
    } while (done < 0 && errno == EINTR);
    if (done != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace online_test
