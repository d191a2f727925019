/*
 * Runs the frame loop and carries components through creation, enabling, start, per-frame updates
 * and destruction. RefreshLive() decides whether a component should be live and calls Enable() or
 * Disable(), which keep the live lists and phase lists in step with that state; RunStarts() and
 * RunPhase() then work from these lists. Destruction has two stages: QueueDestroy() silences
 * things at once, and FlushDestroyed() runs the final hooks and frees them near the end of the
 * frame. Hooks may change the world while it is being walked, so the code works on swapped-out
 * batches, weak references and indices.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/routine/routine.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween.h"

namespace engine {

World* World::current_ = nullptr;

World::World()
    : scheduler_(std::make_unique<Scheduler>()),
      routines_(std::make_unique<RoutineRunner>()),
      tweens_(std::make_unique<TweenSystem>()),
      input_(std::make_unique<Input>()),
      screen_(std::make_unique<Screen>()) {
  // Worlds nest: the destructor puts the previous one back, so they must be destroyed in reverse
  // order of creation.
  previous_ = current_;
  current_ = this;
  physics_ = std::make_unique<PhysicsWorld>(*this);
}

World::~World() {
  tearingDown_ = true;
  // Objects go first, while every system they talk to still exists.
  for (auto& root : roots_) {
    // During teardown DestroyNow() runs the hooks but leaves a root in place, so roots_ does not
    // change under this loop.
    if (root) DestroyNow(*root);
  }
  roots_.clear();
  tweens_.reset();
  routines_.reset();
  scheduler_.reset();
  physics_.reset();
  current_ = previous_;
}

World& World::Current() {
  if (!current_) throw std::logic_error("no engine world exists");
  return *current_;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  for (const auto& r : roots_) {
    if (!r->destroying()) out.push_back(r.get());
  }
  return out;
}

SceneObject* World::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view head = nameOrPath.substr(0, slash);
    // For "a/b/c" the root must be named "a" and "b/c" is looked up below it. Several roots may
    // share a name, so a miss goes on to the next one.
    for (const auto& r : roots_) {
      if (r->destroying() || !r->activeInHierarchy() || r->name() != head) continue;
      SceneObject* o = r->FindChild(nameOrPath.substr(slash + 1));
      if (o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  std::vector<SceneObject*> stack;
  // Pushed in reverse so that the first root, and below it the first child, is popped first. That
  // gives a depth-first walk in scene order, in which an inactive object hides its whole subtree.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroying() || !o->activeInHierarchy()) continue;
    if (o->name() == nameOrPath) return o;
    const auto& ch = o->children_;
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void World::AddRoot(std::unique_ptr<SceneObject> object) { roots_.push_back(std::move(object)); }

void World::RunCreate(Component& c) {
  if (c.created_) return;
  // Set before the hook, so that a nested call returns at once and OnCreate() runs a single time.
  c.created_ = true;
  c.OnCreate();
  RefreshLive(c);
}

// Acts only when the wanted state differs from live_, so calling it again without a change runs no
// hooks.
void World::RefreshLive(Component& c) {
  const SceneObject& o = *c.object_;
  const bool shouldLive = c.created_ && c.enabled_ && o.activeInHierarchy() && !c.destroying() &&
                          !o.destroying() && !tearingDown_;
  if (shouldLive && !c.live_) {
    Enable(c);
  } else if (!shouldLive && c.live_) {
    Disable(c);
  }
}

// The counter is shared by all worlds, so a type has the same slot number in each of them.
int World::NextLiveSlot() {
  static int next = 0;
  return next++;
}

void World::ListLive(Component& c) {
  const int slot = c.liveListSlot();
  // A negative slot means the type is not listed; an index of 0 or more means the component is in
  // its list already.
  if (slot < 0 || c.liveIndex_ >= 0) return;
  if (static_cast<size_t>(slot) >= liveLists_.size()) liveLists_.resize(static_cast<size_t>(slot) + 1);
  auto& list = liveLists_[static_cast<size_t>(slot)];
  c.liveIndex_ = static_cast<int32_t>(list.size());
  list.push_back(&c);
}

void World::UnlistLive(Component& c) {
  if (c.liveIndex_ < 0) return;
  auto& list = liveLists_[static_cast<size_t>(c.liveListSlot())];
  // Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C]
  // leaves [C, B]. If the component is itself last, it is written over itself, which is why its
  // index is reset after the move.
  Component* last = list.back();
  list[static_cast<size_t>(c.liveIndex_)] = last;
  last->liveIndex_ = c.liveIndex_;
  list.pop_back();
  c.liveIndex_ = -1;
}

bool World::TreeOrderLess(const SceneObject& a, const SceneObject& b) const {
  if (&a == &b) return false;
  // Paths of places from the roots down; the first difference decides.
  const auto path = [this](const SceneObject& o) {
    std::vector<size_t> places;
    const SceneObject* s = &o;
    for (; s->parent_; s = s->parent_) {
      const auto& siblings = s->parent_->children_;
      for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == s) {
          places.push_back(i);
          break;
        }
      }
    }
    // An object whose topmost ancestor is not among the roots gets an index past the last one and
    // sorts after them.
    size_t root = roots_.size();
    for (size_t i = 0; i < roots_.size(); ++i) {
      if (roots_[i].get() == s) root = i;
    }
    places.push_back(root);
    std::reverse(places.begin(), places.end());
    return places;
  };
  const std::vector<size_t> pa = path(a), pb = path(b);
  // The second child of the first root has the path [0, 1] and the root itself [0]. A shorter
  // prefix compares as less, which puts a parent before its children.
  return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

void World::Enable(Component& c) {
  // Set before OnEnable(), so that a hook switching the component off again goes through Disable()
  // and undoes the listing.
  c.live_ = true;
  ListLive(c);
  if (c.wantsCollisions()) physics_->CollisionListenerChanged(*c.object_, +1);
  c.OnEnable();
  if (!c.live_) return;  // the hook switched it off again
  // An unstarted component joins no phase list yet; RunStarts() adds it after OnStart(), so no
  // update comes before its start.
  if (!c.started_) {
    if (!c.pendingStart_) {
      c.pendingStart_ = true;
      pendingStart_.emplace_back(&c);
    }
    return;
  }
  for (int p = 0; p < 3; ++p) {
    // Bit p of phases_ selects list p: 0 is fixed update, 1 update, 2 late update. A value of 6
    // joins lists 1 and 2.
    if ((c.phases_ & (1 << p)) && c.listIndex_[p] < 0) {
      c.listIndex_[p] = static_cast<int32_t>(phaseLists_[p].size());
      phaseLists_[p].push_back(&c);
    }
  }
}

void World::Disable(Component& c) {
  c.live_ = false;
  UnlistLive(c);
  if (c.wantsCollisions() && physics_) physics_->CollisionListenerChanged(*c.object_, -1);
  for (int p = 0; p < 3; ++p) {
    if (c.listIndex_[p] >= 0) {
      // The entry is blanked, not erased, because RunPhase() may be going through this list by
      // index; CompactPhase() closes the gaps afterwards.
      phaseLists_[p][c.listIndex_[p]] = nullptr;
      c.listIndex_[p] = -1;
      phaseHasHoles_[p] = true;
    }
  }
  c.OnDisable();
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    // Components queued by an OnStart() hook land in the emptied member vector, and the outer loop
    // starts them in this same frame.
    batch.swap(pendingStart_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      c->pendingStart_ = false;
      if (c->started_ || !c->live_) continue;  // re-queued when enabled again
      c->started_ = true;
      c->OnStart();
      if (!c->live_) continue;
      for (int p = 0; p < 3; ++p) {
        if ((c->phases_ & (1 << p)) && c->listIndex_[p] < 0) {
          c->listIndex_[p] = static_cast<int32_t>(phaseLists_[p].size());
          phaseLists_[p].push_back(c);
        }
      }
    }
  }
}

void World::RunPhase(int phase) {
  auto& list = phaseLists_[phase];
  // Components enabled during this phase wait for the next frame.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    // Read by index each time, since a hook that enables a component can make the vector
    // reallocate.
    Component* c = list[i];
    if (!c) continue;
    switch (phase) {
      case 0:
        c->FixedUpdate();
        break;
      case 1:
        c->Update();
        break;
      default:
        c->LateUpdate();
        break;
    }
  }
  if (phaseHasHoles_[phase]) CompactPhase(phase);
}

void World::CompactPhase(int phase) {
  auto& list = phaseLists_[phase];
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    // Entries keep their order but move down, so the stored index must follow: in [A, null, C], C
    // goes from 2 to 1.
    list[i]->listIndex_[phase] = static_cast<int32_t>(out);
    list[out++] = list[i];
  }
  list.resize(out);
  phaseHasHoles_[phase] = false;
}

void World::QueueDestroy(SceneObject& o) {
  o.requestDestroy();
  o.MarkDestroyingTree();
  // Everything below goes quiet at once; the hooks of destruction run at the
  // end of the frame.
  std::vector<SceneObject*> stack{&o};
  // Gathered as weak references before any hook runs, because OnDisable() may change the tree or
  // destroy other components.
  std::vector<Ref<Component>> live;
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    for (auto& c : s->components_) {
      if (c->live_) live.emplace_back(c.get());
    }
    for (auto& ch : s->children_) stack.push_back(ch.get());
  }
  for (auto& ref : live) {
    if (Component* c = ref.get()) RefreshLive(*c);
  }
  destroyObjects_.emplace_back(&o);
}

void World::QueueDestroy(Component& c) {
  c.requestDestroy();
  RefreshLive(c);
  destroyComponents_.emplace_back(&c);
}

void World::TearDownComponent(Component& c) {
  if (c.live_) Disable(c);
  routines_->StopOwner(c.id());
  scheduler_->CancelOwner(c.id());
  // OnDestroy() is paired with OnCreate(): a component that was never created gets none, which
  // lets DiscardUnbuilt() free a half-built copy without hooks.
  if (c.created_) c.OnDestroy();
}

void World::DestroyNow(SceneObject& o) {
  o.MarkDestroyingTree();
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    order.push_back(s);
    for (auto& ch : s->children_) stack.push_back(ch.get());
  }
  std::vector<Ref<Component>> components;
  for (SceneObject* s : order) {
    for (auto& c : s->components_) components.emplace_back(c.get());
  }
  // The hooks of the whole subtree run before its objects are freed below.
  for (auto& ref : components) {
    if (Component* c = ref.get()) TearDownComponent(*c);
  }
  if (tearingDown_ && !o.parent_) return;  // the roots vector frees it
  std::unique_ptr<SceneObject> owned = o.DetachFromParent();
  owned.reset();
}

void World::FlushDestroyed() {
  // Destruction hooks may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    for (auto& ref : components) {
      Component* c = ref.get();
      // Null when it was already freed, for instance after being queued twice.
      if (!c) continue;
      TearDownComponent(*c);
      auto& list = c->object_->components_;
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    }
    std::vector<Ref<SceneObject>> objects;
    objects.swap(destroyObjects_);
    for (auto& ref : objects) {
      if (SceneObject* o = ref.get()) DestroyNow(*o);
    }
  }
}

void World::LoadScene(const std::string& name) {
  // Only records the request; with several calls in one frame the last name wins.
  pendingScene_ = name;
  scenePending_ = true;
}

void World::DoLoadScene() {
  // Cleared first, so that a LoadScene() call from a destruction hook or the builder stays pending
  // for the next frame.
  scenePending_ = false;
  std::vector<Ref<SceneObject>> doomed;
  for (auto& r : roots_) {
    if (!r->persistent_ && !r->destroying()) doomed.emplace_back(r.get());
  }
  for (auto& ref : doomed) {
    if (SceneObject* o = ref.get()) QueueDestroy(*o);
  }
  FlushDestroyed();
  sceneName_ = pendingScene_;
  if (sceneBuilder_) sceneBuilder_(*this, sceneName_);
  // What stays from the last scene is placed anew for this one.
  interpolation_.SnapAll();
}

void World::Frame(float unscaledDeltaTime, bool drawn) {
  inFrame_ = true;
  time_.drawn = drawn;
  const float dt = std::clamp(unscaledDeltaTime, 0.0f, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  routines_->SetClock(time_.frameCount, time_.time);

  input_->BeginFrame(time_.frameCount);
  RunStarts();

  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  const float frameDelta = time_.deltaTime;
  // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 over. The small tolerance
  // keeps rounding from delaying a step that is due.
  while (fixedAccumulator_ + 1e-6 >= step) {
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    // Fixed updates see the step length as deltaTime; the frame's own value is put back after the
    // loop.
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += step;
    RunPhase(0);
    physics_->Step(time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }
  time_.deltaTime = frameDelta;

  RunPhase(1);
  scheduler_->Run(time_.time);
  routines_->RunFrame(time_.frameCount, time_.time);
  tweens_->Advance(time_.deltaTime, time_.unscaledDeltaTime);
  RunPhase(2);
  if (drawn && renderHook_) {
    interpolation_.PrepareDraw();
    renderHook_();
  }
  // Runs for undrawn frames too, since each frame is one tick.
  interpolation_.EndTick();
  routines_->RunEndOfFrame(time_.frameCount);
  FlushDestroyed();
  if (scenePending_) DoLoadScene();
  ++time_.frameCount;
  inFrame_ = false;
}

}  // namespace engine
