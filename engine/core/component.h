#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class World;
class Routine;
class RoutineHandle;

// Which per-frame hooks a component type overrides. Worked out at compile
// time when the component is added, so that the world only calls hooks that
// do something.
enum UpdatePhase : uint8_t {
  kPhaseFixedUpdate = 1,
  kPhaseUpdate = 2,
  kPhaseLateUpdate = 4,
  kWantsCollisions = 8,  // overrides a collision hook: physics reports contacts to it
};

// One contact of a collision, as the collision hooks see it.
struct Collision {
  Collider* collider = nullptr;  // the other object's collider
  SceneObject* otherObject = nullptr;
  float point[3] = {0, 0, 0};    // a contact point in world space
};

struct CallHandle {
  uint64_t id = 0;
};

// Behaviour attached to a scene object. The world calls the hooks in this
// order: OnCreate (when added), OnEnable (when active in the hierarchy),
// OnStart (once, on the next frame, before the first update), FixedUpdate,
// Update, LateUpdate each frame, OnDisable, OnDestroy.
//
// Hooks are public so that the world can tell which ones a type overrides;
// only the world calls them.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, not being destroyed.
  bool isActiveAndEnabled() const { return live_; }
  bool wantsCollisions() const { return (phases_ & kWantsCollisions) != 0; }
  bool started() const { return started_; }

  // The component's type name without namespaces ("BoxCollider").
  virtual std::string typeName() const;

  // Calls owned by this component, in scaled game time; they are cancelled
  // when the component is destroyed. They keep running while it is disabled.
  CallHandle Invoke(float delay, std::function<void()> fn);
  CallHandle InvokeRepeating(float delay, float interval, std::function<void()> fn);
  void CancelInvoke(CallHandle handle);
  void CancelInvokes();

  // Starts a coroutine that belongs to this component: it runs at once up to
  // its first co_await and ends when the component is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutines();

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Trigger volumes call these on the components of the trigger's object.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  // Physics reports contacts with other colliders: first touch, every
  // fixed step while touching, and once when they part.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // The owning object's layer changed (engine components mirror it).
  virtual void OnLayerChanged() {}

  // Types whose live instances the world keeps a list of (what the renderer
  // draws every frame) answer World::LiveSlot<TheirType>(); see World::Live.
  virtual int liveListSlot() const { return -1; }

  template <class T>
  static constexpr uint8_t PhasesOf() {
    static_assert(requires { &T::Update; &T::FixedUpdate; &T::LateUpdate; },
                  "lifecycle hooks of a component must be public");
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kPhaseFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kPhaseLateUpdate;
    using Hook = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), Hook> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), Hook> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), Hook>) {
      m |= kWantsCollisions;
    }
    return m;
  }

 private:
  friend class SceneObject;
  friend class World;

  SceneObject* object_ = nullptr;
  uint8_t phases_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;          // OnEnable ran without a matching OnDisable
  bool pendingStart_ = false;
  int32_t listIndex_[3] = {-1, -1, -1};  // slots in the world's phase lists
  int32_t liveIndex_ = -1;               // place in the world's live list of its type
};

}  // namespace engine
