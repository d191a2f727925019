#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

// A node of the scene: name, tag, layer, active flag, transform, ordered
// children and components. The world owns every object; other code keeps
// Ref<SceneObject> handles.
class SceneObject final : public Object {
 public:
  // A new object at the world origin, a root of the current world's scene or
  // a child of `parent` (at the parent's origin, like any new child).
  static SceneObject* Create(std::string_view name = "Object", SceneObject* parent = nullptr);
  ~SceneObject() override;

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Immediate: components below switch on or off before this returns.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  // Moves this object under `parent` (nullptr: a root of its scene). With
  // keepWorld the world placement stays; otherwise the local values stay.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  bool IsChildOf(const SceneObject* ancestor) const;

  // Children that are not being destroyed, in order.
  int childCount() const;
  SceneObject* child(int index) const;
  std::vector<SceneObject*> children() const;
  SceneObject* FindChild(std::string_view name) const;  // direct child; "a/b" walks a path
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Persistent objects survive scene loads. Applies to this object's root.
  void MarkPersistent();
  bool persistent() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component), Component::PhasesOf<T>(), true);
    return raw;
  }
  // Adds a component without running its hooks yet (template instantiation
  // runs them once the whole copy is built).
  Component* AttachComponent(std::unique_ptr<Component> component, uint8_t phases, bool runHooks);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_) {
      if (ch->destroying()) continue;
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred: the object goes quiet and leaves every search at once, and is
  // freed, with its components, calls and routines, at the end of the frame
  // (of the next frame when none is running). The children that go with it
  // are those still under it then: a child moved to another parent before
  // the end of the frame comes back to life there.
  void Destroy();
  static void Destroy(Component* component);

 private:
  friend class World;
  friend class Transform;
  friend class Interpolation;
  explicit SceneObject(World& world, std::string_view name);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->destroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& ch : children_) {
      if (!ch->destroying()) ch->CollectInChildren<T>(out, includeInactive);
    }
  }
  void UpdateActiveInHierarchy(bool parentActive);
  void MarkDestroyingTree();
  // After a move: the subtree follows whether its new parent is going.
  void InheritDestroying();
  std::unique_ptr<SceneObject> DetachFromParent();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{*this};
};

// "missing or destroyed"
inline bool IsNull(const Object* o) { return !o || o->destroying(); }

}  // namespace engine
