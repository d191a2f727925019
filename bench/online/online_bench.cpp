// What a royale costs each client on the wire: a synthetic match of twenty
// holes that roam, score, level up and swallow one another while the city
// falls, its snapshots made against what a client 100 ms away has
// acknowledged, at several snapshot rates; and what making, encoding and
// decoding one snapshot costs the server.
//
// The counters are bytes a second for one client: `down` and `up` count the
// messages as the protocol writes them; `down_wire` and `up_wire` add 52
// bytes of IPv4 and TCP headers (with timestamps) for each message, as if
// each went in a segment of its own: what a phone's data plan sees at worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

#include "engine/platform/log.h"
#include "game/online/baselines.h"
#include "game/online/codec.h"
#include "game/online/quantise.h"
#include "game/online/world_state.h"

namespace {

using namespace sinkhole::online;

constexpr int kHoles = 20;
constexpr int kBuildings = 2403;  // what the arena's city holds
constexpr double kMatchSeconds = 150;
constexpr double kRoundTrip = 0.100;
constexpr double kSegmentHeaders = 52;
constexpr int kInputsPerSecond = 20;  // each with the sticks of the three ticks since the last

// The match: each tick the holes move on at 8 to 14 units a second, turning a
// little; each swallows something about twice a second; one is out every 7.5
// seconds; ten buildings fall a second.
class SyntheticRoyale {
 public:
  SyntheticRoyale() : random_(26) {
    for (int i = 0; i < kHoles; ++i) {
      holes_.push_back(Hole{Uniform(-100, 100), Uniform(-100, 100), Uniform(0, 6.283f), Uniform(8, 14)});
    }
    for (int id = 0; id < kBuildings; ++id) standing_.push_back(static_cast<uint16_t>(id));
  }

  void Tick(std::vector<Event>& events) {
    ++tick_;
    for (size_t seat = 0; seat < holes_.size(); ++seat) MoveAndScore(seat, events);
    if (tick_ % static_cast<int>(7.5 * kTickRate) == 0) SwallowOne(events);
    if (Uniform(0, 1) < 10.0f / kTickRate && !standing_.empty()) {
      const size_t i = static_cast<size_t>(Uniform(0, 1) * static_cast<float>(standing_.size() - 1));
      down_.insert(std::lower_bound(down_.begin(), down_.end(), standing_[i]), standing_[i]);
      standing_.erase(standing_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  WorldState State() const {
    WorldState s;
    s.tick = tick_;
    s.clock = static_cast<uint16_t>(std::max(0.0, kMatchSeconds - tick_ / double{kTickRate}) * 10);
    const auto leader = std::max_element(holes_.begin(), holes_.end(),
                                         [](const Hole& a, const Hole& b) { return a.score < b.score; });
    for (const Hole& h : holes_) {
      s.holes.push_back(HoleState{QuantisePosition(h.x), QuantisePosition(h.z), static_cast<uint8_t>(h.level),
                                  h.score, h.alive, &h == &*leader});
    }
    s.down = down_;
    return s;
  }

  int TickNumber() const { return tick_; }

 private:
  struct Hole {
    float x, z, heading, speed;
    int score = 0;
    int level = 1;
    bool alive = true;
  };

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

  void MoveAndScore(size_t seat, std::vector<Event>& events) {
    Hole& h = holes_[seat];
    if (!h.alive) return;
    h.heading += Uniform(-0.05f, 0.05f);
    h.x += std::cos(h.heading) * h.speed / kTickRate;
    h.z += std::sin(h.heading) * h.speed / kTickRate;
    if (std::abs(h.x) > 120 || std::abs(h.z) > 120) h.heading += 3.1416f;
    h.x = std::clamp(h.x, -124.0f, 124.0f);
    h.z = std::clamp(h.z, -124.0f, 124.0f);
    if (Uniform(0, 1) >= 2.0f / kTickRate) return;
    h.score += static_cast<int>(Uniform(1, 6));
    const int level = std::min(kMaxLevel, 1 + h.score / 40);
    if (level != h.level) {
      h.level = level;
      events.push_back(Event{tick_, EventKind::LevelUp, static_cast<uint8_t>(seat), 0, false,
                             static_cast<uint8_t>(level)});
    }
  }

  void SwallowOne(std::vector<Event>& events) {
    std::vector<size_t> alive;
    for (size_t i = 0; i < holes_.size(); ++i) {
      if (holes_[i].alive) alive.push_back(i);
    }
    if (alive.size() < 2) return;
    const size_t hunter = alive[0], prey = alive.back();
    holes_[prey].alive = false;
    holes_[hunter].score += holes_[prey].score / 2;
    events.push_back(
        Event{tick_, EventKind::Swallow, static_cast<uint8_t>(hunter), static_cast<uint8_t>(prey), true, 0});
  }

  std::mt19937 random_;
  std::vector<Hole> holes_;
  std::vector<uint16_t> standing_;
  std::vector<uint16_t> down_;
  int tick_ = 0;
};

struct Traffic {
  double down = 0, up = 0;
  int downMessages = 0, upMessages = 0;
};

// One client's traffic over a whole match with a snapshot every `ticksPerSnapshot` ticks.
Traffic PlayMatch(int ticksPerSnapshot, int redundantSticks) {
  SyntheticRoyale match;
  Baselines sent(64);
  std::deque<std::pair<double, int32_t>> acksOnTheWay;  // when the server hears it, the tick
  int32_t acked = 0;
  Traffic t;
  std::vector<Event> events;
  const int ticks = static_cast<int>(kMatchSeconds * kTickRate);
  const int inputEvery = kTickRate / kInputsPerSecond;
  for (int i = 0; i < ticks; ++i) {
    events.clear();
    match.Tick(events);
    const double now = match.TickNumber() / double{kTickRate};
    for (const Event& e : events)
      t.down += static_cast<double>(Encode(e).dataBuffers.size()), ++t.downMessages;
    while (!acksOnTheWay.empty() && acksOnTheWay.front().first <= now) {
      acked = acksOnTheWay.front().second;
      acksOnTheWay.pop_front();
    }
    if (match.TickNumber() % ticksPerSnapshot == 0) {
      sent.Keep(match.State());
      const Snapshot s = MakeSnapshot(*sent.Latest(), sent.Find(acked), 0);
      t.down += static_cast<double>(Encode(s).dataBuffers.size());
      ++t.downMessages;
      // The client acknowledges it on its next input, which the server hears half a round trip later.
      const double inputAt = std::ceil((now + kRoundTrip / 2) * kInputsPerSecond) / kInputsPerSecond;
      acksOnTheWay.emplace_back(inputAt + kRoundTrip / 2, s.tick);
    }
    if (match.TickNumber() % inputEvery == 0) {
      Input in{match.TickNumber(), match.TickNumber(), std::vector<Stick>(inputEvery + redundantSticks),
               acked};
      t.up += static_cast<double>(Encode(in).dataBuffers.size());
      ++t.upMessages;
    }
    if (match.TickNumber() % kTickRate == 0) {  // the round trip, once a second
      t.up += static_cast<double>(Encode(Ping{}).dataBuffers.size());
      t.down += static_cast<double>(Encode(Pong{}).dataBuffers.size());
      ++t.upMessages, ++t.downMessages;
    }
  }
  return t;
}

// Args: ticks between snapshots (1, 2, 3, 4, 6: 60, 30, 20, 15 and 10 a second), sticks sent again.
void BM_RoyaleBytesPerClient(benchmark::State& state) {
  Traffic t;
  for (auto _ : state) t = PlayMatch(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  state.counters["snapshots_per_s"] = double{kTickRate} / static_cast<double>(state.range(0));
  state.counters["down"] = t.down / kMatchSeconds;
  state.counters["up"] = t.up / kMatchSeconds;
  state.counters["down_wire"] = (t.down + kSegmentHeaders * t.downMessages) / kMatchSeconds;
  state.counters["up_wire"] = (t.up + kSegmentHeaders * t.upMessages) / kMatchSeconds;
}
BENCHMARK(BM_RoyaleBytesPerClient)
    ->ArgsProduct({{1, 2, kTicksPerSnapshot, 4, 6}, {0}})
    ->Args({kTicksPerSnapshot, 3})  // inputs sent again in each message, as a datagram link would want
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A royale a minute in: twenty holes and hundreds of buildings down.
WorldState MidMatch(int32_t tick) {
  SyntheticRoyale match;
  std::vector<Event> events;
  while (match.TickNumber() < tick) match.Tick(events);
  return match.State();
}

void BM_MakeAndEncodeADelta(benchmark::State& state) {
  const WorldState base = MidMatch(3600);
  const WorldState now = MidMatch(3606);
  for (auto _ : state) benchmark::DoNotOptimize(Encode(MakeSnapshot(now, &base, 9)).dataBuffers.size());
}
BENCHMARK(BM_MakeAndEncodeADelta);

void BM_MakeAndEncodeAWholeSnapshot(benchmark::State& state) {
  const WorldState now = MidMatch(3606);
  for (auto _ : state) benchmark::DoNotOptimize(Encode(MakeSnapshot(now, nullptr, 9)).dataBuffers.size());
  state.counters["bytes"] = static_cast<double>(Encode(MakeSnapshot(now, nullptr, 9)).dataBuffers.size());
}
BENCHMARK(BM_MakeAndEncodeAWholeSnapshot);

void BM_DecodeAndApplyADelta(benchmark::State& state) {
  const WorldState base = MidMatch(3600);
  const auto bytes = Encode(MakeSnapshot(MidMatch(3606), &base, 9)).PacketBytes();
  std::string error;
  for (auto _ : state) {
    const auto decoded = DecodeServerMessage(bytes);
    benchmark::DoNotOptimize(ApplySnapshot(std::get<Snapshot>(*decoded.message), &base, error));
  }
}
BENCHMARK(BM_DecodeAndApplyADelta);

void BM_DecodeAnInput(benchmark::State& state) {
  const auto bytes = Encode(Input{100, 100, std::vector<Stick>(3, Stick{10, 63}), 99}).PacketBytes();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeClientMessage(bytes));
}
BENCHMARK(BM_DecodeAnInput);

}  // namespace

int main(int argc, char** argv) {
  engine::SetLogToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
