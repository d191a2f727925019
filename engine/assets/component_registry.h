#pragma once

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/template_error.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace engine {

// Reads the fields of one component from its JSON object in a template.
// Every fault throws a TemplateError that names the template, the object
// path and the field.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, std::string context, SceneObject& object,
              std::function<SceneObject*(const std::string&)> resolve,
              std::vector<std::function<void()>>& deferred);

  bool Has(std::string_view key) const;
  SceneObject& object() const { return object_; }

  // Optional fields: absent keys leave `out` as it is.
  void Read(std::string_view key, bool& out) const;
  void Read(std::string_view key, int& out) const;
  void Read(std::string_view key, float& out) const;
  void Read(std::string_view key, std::string& out) const;
  void Read(std::string_view key, Vec2& out) const;
  void Read(std::string_view key, Vec3& out) const;
  void Read(std::string_view key, Vec4& out) const;
  void Read(std::string_view key, Color& out) const;  // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)]
  void Read(std::string_view key, Rect& out) const;   // [x, y, width, height]
  void Read(std::string_view key, std::vector<float>& out) const;
  void Read(std::string_view key, std::vector<int>& out) const;
  void Read(std::string_view key, std::vector<std::string>& out) const;
  void Read(std::string_view key, std::vector<Color>& out) const;
  // One of the names in `names`; the index is stored.
  void ReadChoice(std::string_view key, const std::vector<std::string_view>& names, int& out) const;

  // A reference to an object of the same template by path from the
  // template's root ("Knob", "Base/Knob", "." for the root itself).
  // Resolved once the whole copy is built.
  void ReadObject(std::string_view key, Ref<SceneObject>& out) const;
  template <class T>
  void ReadComponent(std::string_view key, Ref<T>& out) const {
    ReadReference(key, [&out](SceneObject& target) -> std::string {
      T* c = target.GetComponent<T>();
      if (!c) return "the object '" + target.name() + "' has no " + TypeNameOf<T>();
      out = c;
      return {};
    });
  }

  // A field whose shape the component reads itself (clips, tables); null
  // when absent.
  const nlohmann::json* ReadJson(std::string_view key) const { return Get(key); }

  // A field that no Read call asked for is a fault in the content (a typo or
  // a field of another type); the instantiation checks this after loading.
  void CheckAllRead() const;
  [[noreturn]] void Fail(std::string_view key, const std::string& what) const;

  const nlohmann::json& raw() const { return fields_; }

 private:
  // `assign` runs once the copy is built and returns an error text, or nothing.
  void ReadReference(std::string_view key, std::function<std::string(SceneObject&)> assign) const;
  const nlohmann::json* Get(std::string_view key) const;
  float Number(std::string_view key, const nlohmann::json& v) const;

  const nlohmann::json& fields_;
  mutable std::vector<std::string> read_;
  std::string context_;
  SceneObject& object_;
  std::function<SceneObject*(const std::string&)> resolve_;
  std::vector<std::function<void()>>& deferred_;
};

// Component types that templates may name, with a loader for their fields.
// Each layer registers its types once at start-up (see Register*Components).
class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    uint8_t phases = 0;
    std::function<void(Component&, FieldReader&)> load;
  };

  template <class T>
  static void Register(std::string name, std::function<void(T&, FieldReader&)> load = {}) {
    Entry e;
    e.name = name;
    e.create = [] { return std::make_unique<T>(); };
    e.phases = Component::PhasesOf<T>();
    if (load) {
      e.load = [load](Component& c, FieldReader& f) { load(static_cast<T&>(c), f); };
    }
    Add(std::move(e));
  }
  static const Entry* Find(std::string_view name);
  static std::vector<std::string> Names();

 private:
  static void Add(Entry e);
  static std::map<std::string, Entry, std::less<>>& Table();
};

// Registers the engine's own component types (colliders, bodies, cameras, ...).
void RegisterEngineComponents();

}  // namespace engine
