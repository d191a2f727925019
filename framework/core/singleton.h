#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "framework/core/log.h"

namespace vorn {

// Registry of every component singleton that was ever created, the second
// copies that destroyed themselves included.
class SingletonBuffer {
 public:
  static std::vector<engine::Ref<engine::Component>>& SingleBuffer();
  static void AddSingle(engine::Component* single);
  // Destroys the scene object of every listed singleton, then empties the list.
  static void Clear();
};

// Base of the managers: a component on a persistent object of its own,
// reached from anywhere through Instance(). The first instance wins; a later
// copy destroys its own object when it is created.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  // The live T: found in the loaded scenes, or created on an object named
  // "[T]". Never null.
  static T* Instance() {
    if (_instance.isNull()) {
      _instance = engine::World::Current().FindFirst<T>();
    }
    if (_instance.isNull()) {
      engine::SceneObject* o = engine::SceneObject::Create("[" + engine::TypeNameOf<T>() + "]");
      T* created = o->AddComponent<T>();
      if (_instance.isNull()) _instance = created;
    }
    return _instance.get();
  }
  static bool Exists() { return !_instance.isNull(); }

  // Subclasses with their own creation work override this and call it first.
  void OnCreate() override {
    Log::Critical(engine::TypeNameOf<T>(), " SceneSingleton Awake");
    object().MarkPersistent();
    if (_instance.isNull()) {
      _instance = static_cast<T*>(this);
    } else {
      object().Destroy();
    }
    SingletonBuffer::AddSingle(this);
  }
  void OnDestroy() override {}

 protected:
  static inline engine::Ref<T> _instance;
};

// Base of plain-object singletons: one T, made on first use.
template <class T>
class CSharperSingleton {
 public:
  static T& Instance() {
    if (!m_Instance) m_Instance = std::make_unique<T>();
    return *m_Instance;
  }

 protected:
  static inline std::unique_ptr<T> m_Instance;
};

// The shared host object: framework services run their routines on it and
// keep global helper objects under it.
class CommonSingleton final : public SceneSingleton<CommonSingleton> {};

}  // namespace vorn
