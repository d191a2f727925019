// Start-up (to the map scene) and the load of level 45 (its track and its
// hole), from asset bundles and from the built-in resources, each from cold
// caches. Each run also prints the median of its iterations ("median_ms"),
// and the bundles runs that median against the store's ("vs_store"; the goal
// is at most 1.2): a median is steadier than a mean on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_store.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "framework/resources/bundle_asset_source.h"
#include "game/flow/boot.h"
#include "game/flow/game_start.h"
#include "game/match/scene_mgr.h"
#include "game/state/local_data_mgr.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum Source { kStore = 0, kBundles = 1 };

const fs::path& Folder() {
  static const fs::path dir = fs::temp_directory_path() / "sinkhole-bundle-bench";
  return dir;
}

// The game's bundles, built once for the whole run.
const std::string& Bundles() {
  static const std::string out = [] {
    const std::string dir = (Folder() / "bundles").string();
    const std::string cmd = "python3 '" + std::string(SINKHOLE_ASSET_DIR) +
                            "/../tools/bundles/build.py' --out '" + dir + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) std::abort();
    return dir;
  }();
  return out;
}

void Prepare() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("TZ", ":/etc/localtime", 0);  // as the game binary does
  engine::SetLogToStderr(false);
  engine::DataFolder::Set((Folder() / "data").string());
  sinkhole::LocalDataMgr::ReadOnly = true;
  Bundles();
}

// A world with the game started from `source` and run to the map scene.
std::unique_ptr<engine::World> StartGame(Source source) {
  engine::Random::Seed(45);
  auto world = std::make_unique<engine::World>();
  if (source == kBundles) {
    sinkhole::GameStart::ResourceMode = vorn::LoadMode::Assetbundle;
    if (!vorn::UseAssetBundles(Bundles(), (Folder() / "data" / "AssetBundles").string())) std::abort();
  }
  sinkhole::BootGame(*world);
  while (world->sceneName() != "map" || !sinkhole::SceneMgr::Exists()) world->Frame(1.0f / 60);
  return world;
}

void EndGame(std::unique_ptr<engine::World>& world) {
  world.reset();
  vorn::UseBuiltInResources();
  sinkhole::GameStart::ResourceMode = vorn::LoadMode::Resources;
  engine::ResourceStore::Reload();  // the next run starts cold too
}

std::map<std::string, double>& StoreTimes() {
  static std::map<std::string, double> times;
  return times;
}

void Report(benchmark::State& state, const std::string& what, Source source, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  state.counters["median_ms"] = median * 1000;
  if (source == kStore) {
    StoreTimes()[what] = median;
  } else if (StoreTimes().count(what)) {
    state.counters["vs_store"] = median / StoreTimes()[what];
  }
}

void BM_StartUp(benchmark::State& state) {
  Prepare();
  const auto source = static_cast<Source>(state.range(0));
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto world = StartGame(source);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    EndGame(world);
    state.ResumeTiming();
  }
  Report(state, "start-up", source, std::move(seconds));
}
BENCHMARK(BM_StartUp)
    ->ArgName("bundles")
    ->Arg(kStore)
    ->Arg(kBundles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

void BM_LevelLoad(benchmark::State& state) {
  Prepare();
  const auto source = static_cast<Source>(state.range(0));
  std::vector<double> seconds;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = StartGame(source);
    state.ResumeTiming();
    const auto start = Clock::now();
    sinkhole::SceneMgr* mgr = sinkhole::SceneMgr::Instance();
    mgr->ChangeGkLevel(45);
    mgr->GuanKaPlay();
    world->Frame(1.0f / 60);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    EndGame(world);
    state.ResumeTiming();
  }
  Report(state, "level load", source, std::move(seconds));
}
BENCHMARK(BM_LevelLoad)
    ->ArgName("bundles")
    ->Arg(kStore)
    ->Arg(kBundles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
