// Level 45 (three segments) played headless by the bot: simulated frames per
// second, start-up excluded, and the number of blocks on the track.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/flow/boot.h"
#include "game/level/gk_map_tool.h"
#include "game/match/level_run.h"
#include "game/state/local_data_mgr.h"

namespace {

void BM_Level45WithBot(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::SetLogToStderr(false);
  const auto dir = std::filesystem::temp_directory_path() / "sinkhole-bench";
  std::filesystem::create_directories(dir);
  engine::DataFolder::Set(dir.string());
  sinkhole::LocalDataMgr::ReadOnly = true;
  int64_t frames = 0;
  int blocks = 0;
  bool won = true;
  for (auto _ : state) {
    state.PauseTiming();
    // The same seed before each boot gives every iteration the same random sequence, so the runs
    // can be compared.
    engine::Random::Seed(45);
    auto world = std::make_unique<engine::World>();
    sinkhole::BootGame(*world);
    auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = 45;
    run->useBot = true;
    engine::Ref<sinkhole::LevelRun> ref(run);
    while (ref->startFrame < 0) world->Frame(1.0f / 60);  // start-up and loading
    // Timing covers only the loop below, which also ends once the run counts 3600 frames, a
    // simulated minute, so a level that never finishes cannot hang the benchmark.
    state.ResumeTiming();
    while (!ref->done && ref->frames < 60 * 60) world->Frame(1.0f / 60);
    state.PauseTiming();
    // Summed over the iterations, while blocks keeps just the last run's count.
    frames += ref->frames;
    blocks = ref->blocks;
    // One lost run leaves this false for the rest.
    won = won && ref->won;
    // Destroyed with the clock stopped, after the last read through ref.
    world.reset();
    state.ResumeTiming();
  }
  // kIsRate divides the total by the measured time: 9000 frames in 3 seconds would show 3000.
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["blocks"] = blocks;
  state.counters["won"] = won ? 1 : 0;
}
BENCHMARK(BM_Level45WithBot)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
