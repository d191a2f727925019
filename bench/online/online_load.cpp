// How many royale matches one match server holds: starts sinkhole-server,
// fills M royales with 10 clients each over loopback (the rest of every
// match is bots), plays them to their end and reports, per match, the CPU
// share of a core and the memory of its process, the worst p99 of a tick
// of the rules, and each client's traffic; from the CPU share, the matches
// one core holds at the tick rate.
//
// The clients speak the protocol as the game does (hello, join, the stick
// of every tick sent 20 times a second, acknowledgements, pings) but run
// no rules of their own, so that the machine's cores go to the server.
//
//   online_load [--matches M] [--seconds S]     (4 matches of 30 seconds)
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/receive_framing.h"
#include "game/online/codec.h"
#include "game/online/quantise.h"

namespace {

using namespace sinkhole::online;
using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

constexpr int kClientsPerMatch = 10;

// The server, its output (standard error too) read on a thread of its own.
class Server {
 public:
  Server(int people, int seconds) {
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string peopleArg = std::to_string(people), secondsArg = std::to_string(seconds);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::execl(SERVER_BINARY, SERVER_BINARY, "--port", "0", "--match-people", peopleArg.c_str(), "--fill-seconds",
              "600", "--match-seconds", secondsArg.c_str(), "--per-address", "100000", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    reader_ = std::thread([this, fd = out[0]] {
      FILE* in = ::fdopen(fd, "r");
      char line[1024];
      while (in && std::fgets(line, sizeof line, in)) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
      }
      if (in) std::fclose(in);
    });
  }
  ~Server() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    if (reader_.joinable()) reader_.join();
  }
  pid_t Pid() const { return pid_; }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  uint16_t WaitForPort() {
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 1000; ++i) {
      for (const std::string& l : Lines()) {
        std::smatch m;
        if (std::regex_search(l, m, listening)) return static_cast<uint16_t>(std::stoi(m[1]));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

 private:
  pid_t pid_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// One player's connection, all of it in completion handlers on the one thread.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
 public:
  LoadClient(asio::io_context& io, int id) : socket_(io), timer_(io), random_(static_cast<uint32_t>(id)), id_(id) {}

  void Start(uint16_t port) {
    socket_.async_connect({asio::ip::make_address("127.0.0.1"), port}, [self = shared_from_this()](auto ec) {
      if (ec) return;
      self->Send(Hello{kProtocolVersion, "online_load", "Load " + std::to_string(self->id_), 101});
      self->Read();
    });
  }
  bool Done() const { return done_; }
  int64_t down = 0, up = 0;
  Clock::time_point joinedAt{}, overAt{};
  std::vector<double> roundTrips;

 private:
  void Send(const ClientMessage& m) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(Encode(m).PacketBytes());
    up += static_cast<int64_t>(bytes->size());
    asio::async_write(socket_, asio::buffer(*bytes), [bytes](auto, size_t) {});
  }
  void Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](auto ec, size_t n) {
      if (ec) {
        self->done_ = true;
        return;
      }
      self->down += static_cast<int64_t>(n);
      self->cache_.insert(self->cache_.end(), self->buffer_.begin(), self->buffer_.begin() + static_cast<long>(n));
      vorn::TakeMessages(self->cache_, [&](std::span<const uint8_t> bytes) { self->OnMessage(bytes); });
      if (!self->done_) self->Read();
    });
  }
  void OnMessage(std::span<const uint8_t> bytes) {
    const auto decoded = DecodeServerMessage(bytes);
    if (!decoded) return;
    const ServerMessage& m = *decoded.message;
    if (std::holds_alternative<HelloOk>(m)) {
      Send(Join{MatchKind::Royale});
    } else if (std::holds_alternative<Joined>(m)) {
      joinedAt = Clock::now();
      Tick();
    } else if (const auto* s = std::get_if<Snapshot>(&m)) {
      latest_ = std::max(latest_, s->tick);
    } else if (const auto* p = std::get_if<Pong>(&m)) {
      roundTrips.push_back(static_cast<double>(NowMs() - p->sentAt));
    } else if (std::holds_alternative<Result>(m)) {
      overAt = Clock::now();
      done_ = true;
      timer_.cancel();
      Send(Bye{ByeReason::Leaving, {}});
    }
  }
  int64_t NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  }
  // Twenty times a second the sticks of three ticks; a new heading every second or so.
  void Tick() {
    if (done_) return;
    if (std::uniform_int_distribution<int>(0, 19)(random_) == 0) {
      heading_ = std::uniform_real_distribution<float>(0, 6.2832f)(random_);
    }
    const Stick stick = QuantiseStick({std::cos(heading_), std::sin(heading_)});
    Send(Input{seq_, seq_, {stick, stick, stick}, latest_});
    seq_ += 3;
    if (++ticks_ % 10 == 0) Send(Ping{NowMs()});
    timer_.expires_after(std::chrono::milliseconds(50));
    timer_.async_wait([self = shared_from_this()](auto ec) {
      if (!ec) self->Tick();
    });
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  std::mt19937 random_;
  int id_;
  std::array<uint8_t, 16384> buffer_{};
  std::vector<uint8_t> cache_;
  int32_t seq_ = 1, latest_ = 0;
  int ticks_ = 0;
  float heading_ = 0;
  bool done_ = false;
};

// CPU seconds (user and system) and resident kB of a process.
struct Usage {
  double cpu = 0;
  long rssKb = 0;
};
Usage UsageOf(pid_t pid) {
  Usage u;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return u;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) u.cpu += std::stod(field);
    if (i == 15) u.cpu += std::stod(field);
  }
  u.cpu /= static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) u.rssKb = std::stol(line.substr(6));
  }
  return u;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> out;
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  for (pid_t p; in >> p;) out.push_back(p);
  return out;
}

double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 4, seconds = 30;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--matches") matches = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--seconds") seconds = std::max(5, std::atoi(argv[i + 1]));
  }
  Server server(kClientsPerMatch, seconds);
  const uint16_t port = server.WaitForPort();
  if (!port) {
    std::fprintf(stderr, "online_load: the server did not start\n");
    return 1;
  }
  asio::io_context io;
  std::vector<std::shared_ptr<LoadClient>> clients;
  for (int i = 0; i < matches * kClientsPerMatch; ++i) {
    clients.push_back(std::make_shared<LoadClient>(io, i));
    clients.back()->Start(port);
  }
  // Every second: the match processes' CPU and memory, while the clients play on this thread.
  std::map<pid_t, Usage> usage;
  asio::steady_timer sampler(io);
  std::function<void()> sample = [&] {
    for (pid_t child : ChildrenOf(server.Pid())) {
      const Usage u = UsageOf(child);
      if (u.cpu > 0) usage[child] = {u.cpu, std::max(usage[child].rssKb, u.rssKb)};
    }
    if (std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->Done(); })) return;
    sampler.expires_after(std::chrono::seconds(1));
    sampler.async_wait([&](auto ec) {
      if (!ec) sample();
    });
  };
  sample();
  io.run();
  const Usage front = UsageOf(server.Pid());

  // Figures per match process: its CPU over the match's wall time, from joining to the result.
  double wall = 0;
  int64_t down = 0, up = 0;
  std::vector<double> trips;
  for (const auto& c : clients) {
    wall = std::max(wall, std::chrono::duration<double>(c->overAt - c->joinedAt).count());
    down += c->down;
    up += c->up;
    trips.insert(trips.end(), c->roundTrips.begin(), c->roundTrips.end());
  }
  double cpu = 0;
  long rss = 0;
  for (const auto& [pid, u] : usage) {
    cpu += u.cpu;
    rss = std::max(rss, u.rssKb);
  }
  double tickP99 = 0, tickMost = 0;
  const std::regex ticks("ticks, ms p50 ([0-9.e-]+) p99 ([0-9.e-]+) most ([0-9.e-]+)");
  for (const std::string& l : server.Lines()) {
    std::smatch m;
    if (std::regex_search(l, m, ticks)) {
      tickP99 = std::max(tickP99, std::stod(m[2]));
      tickMost = std::max(tickMost, std::stod(m[3]));
    }
  }
  const double perMatchCore = usage.empty() || wall <= 0 ? 0 : cpu / static_cast<double>(usage.size()) / wall;
  const double perClient = static_cast<double>(clients.size()) * std::max(wall, 1e-3);
  std::ifstream loadavg("/proc/loadavg");
  std::string load;
  std::getline(loadavg, load);
  std::printf("royale matches: %d (%d clients each, %zu processes measured), %.1f s of play each\n", matches,
              kClientsPerMatch, usage.size(), wall);
  std::printf("cpu per match: %.1f%% of a core -> %.1f matches per core at %d ticks/s\n", 100 * perMatchCore,
              perMatchCore > 0 ? 1 / perMatchCore : 0.0, kTickRate);
  std::printf("memory per match process: %.1f MB resident at most; the front: %.1f MB, %.2f cpu s\n",
              static_cast<double>(rss) / 1024, static_cast<double>(front.rssKb) / 1024, front.cpu);
  std::printf("tick of the rules: p99 %.2f ms, worst %.2f ms (of %.2f ms a tick)\n", tickP99, tickMost,
              1000.0 / kTickRate);
  std::printf("per client: %.0f B/s down, %.0f B/s up; round trip p50 %.0f ms, p99 %.0f ms\n",
              static_cast<double>(down) / perClient, static_cast<double>(up) / perClient, Percentile(trips, 0.5),
              Percentile(trips, 0.99));
  std::printf("machine load while measured (1/5/15 min, running/all): %s\n", load.c_str());
  return 0;
}
