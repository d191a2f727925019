#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/interpolation.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

namespace engine {

class Scheduler;
class RoutineRunner;
class TweenSystem;
class PhysicsWorld;
class Input;
struct Screen;

// Owner of every scene object and of the systems that drive them. One world
// is current at a time (World::Current()); game code reaches it from there.
//
// A frame runs: input, starts, fixed steps (fixed update, physics step,
// trigger callbacks), update, delayed calls, routines, tweens, late update,
// render, end-of-frame routines, deferred destruction, a requested scene load.
// A frame is one tick of the game's rules; a window that draws less often
// runs several and draws only the last.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull() { return current_; }

  // Runs one frame of `unscaledDeltaTime` seconds; `drawn`: its picture is
  // drawn (the render hook runs).
  void Frame(float unscaledDeltaTime, bool drawn = true);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return *scheduler_; }
  RoutineRunner& routines() { return *routines_; }
  TweenSystem& tweens() { return *tweens_; }
  PhysicsWorld& physics() { return *physics_; }
  Input& input() { return *input_; }
  Screen& screen() { return *screen_; }
  Interpolation& interpolation() { return interpolation_; }
  const Interpolation& interpolation() const { return interpolation_; }

  // Scene roots in order, persistent ones included, destroyed ones skipped.
  std::vector<SceneObject*> roots() const;

  // First live component of type T over the loaded scenes, depth first.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (const auto& r : roots_) {
      if (r->destroying()) continue;
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_) {
      if (r->destroying()) continue;
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // The live components of a listed type T (one whose liveListSlot() answers
  // LiveSlot<T>()): enabled, on an object active in the hierarchy, not being
  // destroyed. Kept as components are enabled and disabled, so that what
  // runs every frame needs no walk over the whole tree. In no fixed order;
  // TreeOrderLess sorts them as a walk would find them. Do not enable or
  // disable components of T while iterating.
  template <class T>
  class LiveView {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = T*;
      using difference_type = std::ptrdiff_t;
      using pointer = T* const*;
      using reference = T*;
      explicit iterator(Component* const* p) : p_(p) {}
      T* operator*() const { return static_cast<T*>(*p_); }
      iterator& operator++() {
        ++p_;
        return *this;
      }
      bool operator!=(const iterator& o) const { return p_ != o.p_; }
      bool operator==(const iterator& o) const { return p_ == o.p_; }

     private:
      Component* const* p_;
    };
    explicit LiveView(const std::vector<Component*>* list) : list_(list) {}
    iterator begin() const { return iterator(list_ ? list_->data() : nullptr); }
    iterator end() const { return iterator(list_ ? list_->data() + list_->size() : nullptr); }
    size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }

   private:
    const std::vector<Component*>* list_;
  };
  template <class T>
  LiveView<T> Live() const {
    const auto slot = static_cast<size_t>(LiveSlot<T>());
    return LiveView<T>(slot < liveLists_.size() ? &liveLists_[slot] : nullptr);
  }
  template <class T>
  static int LiveSlot() {
    static const int slot = NextLiveSlot();
    return slot;
  }
  // Whether `a` comes before `b` in a depth-first walk of the scene roots
  // (an object before its children, children in order).
  bool TreeOrderLess(const SceneObject& a, const SceneObject& b) const;

  // An active object by name ("a/b/c" is a path from a root).
  SceneObject* Find(std::string_view nameOrPath) const;

  // Scenes. A load happens at the end of the frame: every non-persistent
  // object is destroyed, then the scene builder fills the new scene.
  using SceneBuilder = std::function<void(World&, const std::string& sceneName)>;
  void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
  void LoadScene(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }

  // Drawing is plugged in by the window runner; headless runs have none.
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

  // For template instantiation: runs a component's creation hook (and its
  // enable when live); and frees a half-built copy at once, without hooks.
  void RunCreate(Component& c);
  void DiscardUnbuilt(SceneObject& root) { DestroyNow(root); }

  // Number of live scene objects, for tests and diagnostics.
  size_t objectCount() const { return objectCount_; }
  bool inFrame() const { return inFrame_; }
  bool tearingDown() const { return tearingDown_; }

 private:
  friend class SceneObject;
  friend class Component;

  void AddRoot(std::unique_ptr<SceneObject> object);
  static int NextLiveSlot();
  void ListLive(Component& c);
  void UnlistLive(Component& c);
  void RefreshLive(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void QueueDestroy(SceneObject& o);
  void QueueDestroy(Component& c);
  void RunStarts();
  void RunPhase(int phase);
  void CompactPhase(int phase);
  void FlushDestroyed();
  void DestroyNow(SceneObject& o);
  void TearDownComponent(Component& c);
  void DoLoadScene();

  static World* current_;
  World* previous_ = nullptr;

  Time time_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<RoutineRunner> routines_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Screen> screen_;
  Interpolation interpolation_;  // outlives the objects, which forget themselves in it

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> phaseLists_[3];
  std::vector<std::vector<Component*>> liveLists_;  // by LiveSlot
  bool phaseHasHoles_[3] = {false, false, false};
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;

  SceneBuilder sceneBuilder_;
  std::string sceneName_;
  std::string pendingScene_;
  bool scenePending_ = false;

  std::function<void()> renderHook_;
  size_t objectCount_ = 0;
  bool inFrame_ = false;
  bool tearingDown_ = false;
  double fixedAccumulator_ = 0;
};

}  // namespace engine
