#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Identifies an engine object (a scene object or a component) in a way that
// detects stale use: a slot index plus the generation the slot had when the
// object took it. The slot's generation moves on when the object is freed.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation
  bool operator==(const ObjectId&) const = default;
  bool valid() const { return generation != 0; }
};

class Object;

// Process-wide table from ids to live objects. Main thread only.
class HandleTable {
 public:
  static ObjectId Acquire(Object* object);
  static void Release(ObjectId id);
  static Object* Resolve(ObjectId id) {
    if (id.index >= slots().size()) return nullptr;
    const Slot& s = slots()[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static size_t LiveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Every Ref resolves through the table: kept in the header so that a
  // lookup is a few inlined instructions, not a call.
  static std::vector<Slot>& slots() {
    static std::vector<Slot> table;
    return table;
  }
  static std::vector<uint32_t>& freeList();
};

// Base of everything a Ref can point at. Objects are owned by the world's
// object tree; code outside the tree holds Refs.
class Object {
 public:
  Object() : id_(HandleTable::Acquire(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { HandleTable::Release(id_); }

  ObjectId id() const { return id_; }
  // True from the moment Destroy is asked for, of this object or of an
  // ancestor it is still under, until the object is freed at the end of the
  // frame. Searches skip such objects.
  bool destroying() const { return destroying_; }

 protected:
  void markDestroying() { destroying_ = true; }
  // Destroy was asked of this object itself, not only of an ancestor.
  void requestDestroy() { destroyRequested_ = destroying_ = true; }
  bool destroyRequested() const { return destroyRequested_; }

 private:
  ObjectId id_;
  bool destroying_ = false;
  bool destroyRequested_ = false;
  friend class World;
  friend class SceneObject;
};

// A handle that reads as empty once its target has been freed. Holding one
// never keeps the target alive and never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    Object* o = HandleTable::Resolve(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Empty, freed, or waiting for its end-of-frame destruction.
  bool isNull() const {
    T* t = get();
    return !t || static_cast<const Object*>(t)->destroying();
  }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  ObjectId id_;
};

}  // namespace engine
