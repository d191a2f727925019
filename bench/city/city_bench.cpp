// The arena's city: what it costs to make, and what one simulated frame of
// it costs (physics step and every component's update) with its buildings
// resting and its walkers walking, on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/assets/instantiate.h"
#include "engine/assets/resource_store.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/flow/game_components.h"
#include "game/match/scene_mgr.h"
#include "game/world/npc_spawner.h"

namespace {

constexpr const char* kCity = "Prefabs/Levels/Level_1";

struct City {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  engine::SceneObject* root = nullptr;

  City() {
    engine::SetLogToStderr(false);
    sinkhole::RegisterGameComponents();
    sinkhole::PhysicSetting::Init();
    root = engine::Instantiate(kCity);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60);
  }
};

void BM_CityInstantiate(benchmark::State& state) {
  sinkhole::RegisterGameComponents();
  engine::ResourceStore::LoadTemplate(kCity);  // parsed once, as the resource store keeps it
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    state.ResumeTiming();
    engine::Instantiate(kCity)->SetActive(false);  // as the game keeps it until a match
    state.PauseTiming();
    objects = world->objectCount();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_CityInstantiate)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading the template from its file, as the first use after start-up does.
void BM_CityTemplateLoad(benchmark::State& state) {
  for (auto _ : state) {
    engine::ResourceStore::Reload();
    benchmark::DoNotOptimize(engine::ResourceStore::LoadTemplate(kCity));
  }
}
BENCHMARK(BM_CityTemplateLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first frame after the city is made: its bodies enter the physics world.
void BM_CityFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto city = std::make_unique<City>();
    state.ResumeTiming();
    city->Frames(1);
    state.PauseTiming();
    city.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CityFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CityNavMeshBuild(benchmark::State& state) {
  City city;
  auto* surface = city.root->GetComponent<engine::NavMeshSurface>();
  int polygons = 0;
  for (auto _ : state) {
    std::string error;
    auto mesh = engine::NavMesh::Build(surface->Collect(), surface->settings, error);
    polygons = mesh ? mesh->polygonCount() : 0;
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_CityNavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// The city made at start-up and switched off, as the game does, then switched
// on: the activation itself, and its first second, while the bodies settle.
void BM_CityFirstSecondOn(benchmark::State& state) {
  double activationMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto city = std::make_unique<City>();
    city->root->SetActive(false);
    city->Frames(2);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    city->root->SetActive(true);
    activationMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    city->Frames(60);
    state.PauseTiming();
    city.reset();
    state.ResumeTiming();
  }
  state.counters["activation_ms"] = activationMs;
}
BENCHMARK(BM_CityFirstSecondOn)->Unit(benchmark::kMillisecond)->Iterations(3);

// After 20 simulated seconds every spawner has made its walkers and every
// body has come to rest.
void BM_CityFrame(benchmark::State& state) {
  engine::Random::Seed(14);
  City city;
  city.Frames(20 * 60);
  for (auto _ : state) city.world->Frame(1.0f / 60);
  state.counters["bodies"] = static_cast<double>(city.world->physics().bodyCount());
  state.counters["awake_bodies"] = static_cast<double>(city.world->physics().awakeBodyCount());
  state.counters["walkers"] = static_cast<double>(sinkhole::NPCPool::_npcBuffer.size());
  state.counters["objects"] = static_cast<double>(city.world->objectCount());
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
