// sinkhole-server: the match server of the online arena. Without --match it
// is the front (see Front); with --match FD it is one match's process, which
// the front starts.
#include <signal.h>
#include <unistd.h>

#include <asio.hpp>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "server/built_in_host.h"
#include "server/front.h"
#include "server/match_loop.h"
#include "server/server_settings.h"

namespace {

using namespace sinkhole::server;

std::string OwnPath() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

int RunFront(ServerSettings settings) {
  if (settings.matchBinary.empty() && BuiltInHost()) settings.matchBinary = OwnPath();
  asio::io_context io;
  Front front(io, settings);
  std::string error;
  if (!front.Listen(error)) {
    std::fprintf(stderr, "sinkhole-server: %s\n", error.c_str());
    return 1;
  }
  const auto at = front.Endpoint();
  std::printf("sinkhole-server listening on %s:%u\n", at.address().to_string().c_str(), at.port());
  if (settings.matchBinary.empty()) std::printf("sinkhole-server hosts no matches yet (no --match-binary)\n");
  std::fflush(stdout);

  // The first SIGTERM or Ctrl-C ends the matches with their results; a second one does not wait.
  asio::signal_set signals(io, SIGTERM, SIGINT);
  bool stopping = false;
  std::function<void()> wait = [&] {
    signals.async_wait([&](const asio::error_code& ec, int) {
      if (ec) return;
      if (stopping) {
        io.stop();
        return;
      }
      stopping = true;
      front.Stop([&] {
        asio::error_code ignored;
        signals.cancel(ignored);
      });
      wait();
    });
  };
  wait();
  io.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  std::string error;
  const auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "sinkhole-server: %s\n\n%s", error.c_str(), ServerUsage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", ServerUsage().c_str());
    return 0;
  }
  if (options->matchFd) {
    const HostFactory host = BuiltInHost();
    if (!host) {
      std::fprintf(stderr, "sinkhole-server: this build hosts no matches of its own\n");
      return 2;
    }
    return RunMatchProcess(*options->matchFd, host);
  }
  return RunFront(options->settings);
}
