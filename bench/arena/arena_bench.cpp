// Whole arena matches played headless by the bot, on the real city with its
// walkers: simulated frames per second of the match (start-up and loading
// excluded), the number of holes and buildings, and the points scored.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/arena/arena_director.h"
#include "game/flow/boot.h"
#include "game/match/arena_run.h"
#include "game/state/local_data_mgr.h"
#include "game/world/scene_tools.h"

namespace {

void PlayMatch(benchmark::State& state, sinkhole::ArenaKind kind) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::SetLogToStderr(false);
  const auto dir = std::filesystem::temp_directory_path() / "sinkhole-arena-bench";
  std::filesystem::create_directories(dir);
  engine::DataFolder::Set(dir.string());
  sinkhole::LocalDataMgr::ReadOnly = true;
  int64_t frames = 0;
  size_t buildings = 0;
  int points = 0;
  uint64_t seed = 21;
  for (auto _ : state) {
    state.PauseTiming();
    // A royale ends when the player is swallowed: each run another match.
    engine::Random::Seed(seed++);
    auto world = std::make_unique<engine::World>();
    sinkhole::BootGame(*world);
    auto* run = engine::SceneObject::Create("[ArenaRun]")->AddComponent<sinkhole::ArenaRun>();
    run->kind = kind;
    run->useBot = true;
    engine::Ref<sinkhole::ArenaRun> ref(run);
    using Phase = sinkhole::ArenaDirector::Phase;
    while (!sinkhole::ArenaDirector::Exists() ||
           sinkhole::ArenaDirector::Instance()->phase() != Phase::Running) {
      world->Frame(1.0f / 60);  // start-up, loading and the countdown
    }
    buildings = sinkhole::SceneTools::Buildings.size();
    state.ResumeTiming();
    while (!ref->done) world->Frame(1.0f / 60);
    state.PauseTiming();
    const auto* director = sinkhole::ArenaDirector::Instance();
    frames += director->FramesPlayed();
    for (const auto& s : director->FinalRanking()) points += s.score;
    world.reset();
    state.ResumeTiming();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["holes"] = sinkhole::RulesOf(kind).holes;
  state.counters["buildings"] = static_cast<double>(buildings);
  state.counters["points"] = points / static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_RoyaleMatch(benchmark::State& state) { PlayMatch(state, sinkhole::ArenaKind::Royale); }
void BM_ClassicMatch(benchmark::State& state) { PlayMatch(state, sinkhole::ArenaKind::Classic); }
BENCHMARK(BM_RoyaleMatch)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ClassicMatch)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
