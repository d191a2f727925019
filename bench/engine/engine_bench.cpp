// Engine costs the game relies on: per-component updates and one physics
// step over a field of resting blocks with trigger volumes among them.
#include <benchmark/benchmark.h>


#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += 0.5f; }
};

void BM_ComponentUpdate(benchmark::State& state) {
  engine::SetLogToStderr(false);
  engine::World world;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::SceneObject::Create("s")->AddComponent<Spinner>();
  world.Frame(1.0f / 60);
  for (auto _ : state) world.Frame(1.0f / 60);
  // items_per_second is updates per second; its inverse is the cost of one
  // update, the rest of the frame's fixed costs included.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Counter : engine::Component {
  int stays = 0;
  void OnTriggerStay(engine::Collider&) override { ++stays; }
};

void BM_PhysicsStepRestingBoxes(benchmark::State& state) {
  engine::SetLogToStderr(false);
  engine::World world;
  world.physics().SetGravity({0, -100, 0});
  engine::SceneObject* ground = engine::SceneObject::Create("ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 400});
  const int boxes = static_cast<int>(state.range(0));
  const int side = 40;
  for (int i = 0; i < boxes; ++i) {
    engine::SceneObject* b = engine::SceneObject::Create("b");
    b->SetLayer(9);
    b->transform().SetPosition({(i % side) * 1.5f - 30, 0.5f, (i / side) * 1.5f});
    b->AddComponent<engine::BoxCollider>();
    b->AddComponent<engine::Rigidbody>();
  }
  for (int t = 0; t < 20; ++t) {
    engine::SceneObject* v = engine::SceneObject::Create("trigger");
    v->SetLayer(8);
    v->transform().SetPosition({(t % 5) * 12.0f - 24, 0, (t / 5) * 15.0f + 5});
    auto* c = v->AddComponent<engine::BoxCollider>();
    c->SetSize({3, 2, 3});
    c->SetTrigger(true);
    v->AddComponent<Counter>();
  }
  // Let everything settle and fall asleep, as a loaded level does.
  for (int i = 0; i < 180; ++i) world.Frame(1.0f / 60);
  engine::PhysicsWorld& physics = world.physics();
  for (auto _ : state) physics.Step(1.0f / 60);
  state.counters["awake"] = static_cast<double>(physics.awakeBodyCount());
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
}
BENCHMARK(BM_PhysicsStepRestingBoxes)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
