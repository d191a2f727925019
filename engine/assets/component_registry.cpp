/*
 * Reads typed fields out of a component's JSON and keeps the table of component types that
 * templates may name. Each Read goes through Get, which notes the key as asked for; CheckAllRead
 * later compares those notes with the JSON, so it must run after the loader. References to other
 * objects cannot be settled while the tree is half built, so ReadReference queues a closure on the
 * caller's list, to be run once the tree is complete. The registry half is one static map, filled
 * by Add and searched by Find.
 */
#include "engine/assets/component_registry.h"

#include <algorithm>

namespace engine {

using json = nlohmann::json;

// The JSON, the object and the deferred list are held by reference and must outlive the reader;
// the context and the resolver are its own.
FieldReader::FieldReader(const json& fields, std::string context, SceneObject& object,
                         std::function<SceneObject*(const std::string&)> resolve,
                         std::vector<std::function<void()>>& deferred)
    : fields_(fields), context_(std::move(context)), object_(object), resolve_(std::move(resolve)),
      deferred_(deferred) {}

void FieldReader::Fail(std::string_view key, const std::string& what) const {
  throw TemplateError(context_ + ": field '" + std::string(key) + "': " + what);
}

// An absent key gives null and is not noted. A key holding JSON null counts as present, so the
// typed reads reject it instead of keeping the default.
const json* FieldReader::Get(std::string_view key) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return nullptr;
  read_.emplace_back(key);
  return &*it;
}

// Does not note the key as read: a field that is only tested with Has still fails CheckAllRead.
bool FieldReader::Has(std::string_view key) const { return fields_.contains(key); }

float FieldReader::Number(std::string_view key, const json& v) const {
  if (!v.is_number()) Fail(key, "expected a number");
  return v.get<float>();
}

void FieldReader::Read(std::string_view key, bool& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_boolean()) Fail(key, "expected true or false");
    out = v->get<bool>();
  }
}

void FieldReader::Read(std::string_view key, int& out) const {
  if (const json* v = Get(key)) {
    // The test is on the JSON type, so 2.0 is refused although its value is whole.
    if (!v->is_number_integer()) Fail(key, "expected a whole number");
    out = v->get<int>();
  }
}

void FieldReader::Read(std::string_view key, float& out) const {
  if (const json* v = Get(key)) out = Number(key, *v);
}

void FieldReader::Read(std::string_view key, std::string& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_string()) Fail(key, "expected text");
    out = v->get<std::string>();
  }
}

void FieldReader::Read(std::string_view key, Vec2& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array() || v->size() != 2) Fail(key, "expected [x, y]");
    out = {Number(key, (*v)[0]), Number(key, (*v)[1])};
  }
}

void FieldReader::Read(std::string_view key, Vec3& out) const {
  if (const json* v = Get(key)) {
    // Besides the three-number list, a single number is accepted and handed to Vec3's one-number
    // constructor.
    if (v->is_number()) {
      out = Vec3(v->get<float>());
      return;
    }
    if (!v->is_array() || v->size() != 3) Fail(key, "expected [x, y, z]");
    out = {Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2])};
  }
}

void FieldReader::Read(std::string_view key, Vec4& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array() || v->size() != 4) Fail(key, "expected [x, y, z, w]");
    out = {Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2]), Number(key, (*v)[3])};
  }
}

namespace {
// Takes six or eight hex digits, with or without a leading "#". "#ff8000" gives the bytes 255,
// 128, 0 and the preset alpha 255, so the colour is 1, 0.502, 0, 1. The output is written only on
// success.
bool ParseHexColor(const std::string& text, Color& out) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() != 6 && s.size() != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    const std::string byte = s.substr(i * 2, 2);
    char* end = nullptr;
    v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
    // strtoul stops at the first character that is no hex digit, so a pair such as "1g" ends early
    // and is refused.
    if (end != byte.c_str() + 2) return false;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}
}  // namespace

void FieldReader::Read(std::string_view key, Color& out) const {
  const json* v = Get(key);
  if (!v) return;
  if (v->is_string()) {
    if (!ParseHexColor(v->get<std::string>(), out)) Fail(key, "expected a colour \"#rrggbb\"");
    return;
  }
  if (!v->is_array() || (v->size() != 3 && v->size() != 4)) Fail(key, "expected a colour");
  // List values are taken as they stand, not divided by 255 as the hex bytes are; a missing fourth
  // value means alpha 1.
  out = {Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2]),
         v->size() == 4 ? Number(key, (*v)[3]) : 1.0f};
}

void FieldReader::Read(std::string_view key, Rect& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array() || v->size() != 4) Fail(key, "expected [x, y, width, height]");
    out = {Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2]), Number(key, (*v)[3])};
  }
}

void FieldReader::Read(std::string_view key, std::vector<float>& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array()) Fail(key, "expected a list of numbers");
    // A list in the template replaces the default list and is not appended to it, so an empty list
    // clears it.
    out.clear();
    for (const json& e : *v) out.push_back(Number(key, e));
  }
}

void FieldReader::Read(std::string_view key, std::vector<int>& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array()) Fail(key, "expected a list of whole numbers");
    out.clear();
    for (const json& e : *v) {
      if (!e.is_number_integer()) Fail(key, "expected a list of whole numbers");
      out.push_back(e.get<int>());
    }
  }
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array()) Fail(key, "expected a list of texts");
    out.clear();
    for (const json& e : *v) {
      if (!e.is_string()) Fail(key, "expected a list of texts");
      out.push_back(e.get<std::string>());
    }
  }
}

void FieldReader::Read(std::string_view key, std::vector<Color>& out) const {
  if (const json* v = Get(key)) {
    if (!v->is_array()) Fail(key, "expected a list of colours");
    out.clear();
    for (const json& e : *v) {
      Color c;
      // Colours inside a list must be hex texts; the [r, g, b] form is accepted only for a single
      // colour.
      if (!e.is_string() || !ParseHexColor(e.get<std::string>(), c)) Fail(key, "expected colours \"#rrggbb\"");
      out.push_back(c);
    }
  }
}

// Stores the position in the list, so callers that cast it to an enum must keep the names in the
// enum's order. Matching is exact, including case, and an unknown name fails with the full list of
// choices.
void FieldReader::ReadChoice(std::string_view key, const std::vector<std::string_view>& names, int& out) const {
  const json* v = Get(key);
  if (!v) return;
  if (!v->is_string()) Fail(key, "expected one of its names");
  const std::string name = v->get<std::string>();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      out = static_cast<int>(i);
      return;
    }
  }
  std::string all;
  for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
  Fail(key, "'" + name + "' is not one of " + all);
}

void FieldReader::ReadReference(std::string_view key, std::function<std::string(SceneObject&)> assign) const {
  const json* v = Get(key);
  if (!v) return;
  if (!v->is_string()) Fail(key, "expected the path of an object of this template");
  const std::string path = v->get<std::string>();
  const std::string keyText(key);
  auto resolve = resolve_;
  const std::string context = context_;
  // Everything is captured by value because the reader and the key's text may be gone when this
  // runs. The assign function usually refers to a member of the component, so that component must
  // still exist at that time.
  deferred_.push_back([resolve, path, keyText, context, assign] {
    SceneObject* target = resolve(path);
    if (!target) {
      throw TemplateError(context + ": field '" + keyText + "': no object '" + path + "' in this template");
    }
    if (std::string error = assign(*target); !error.empty()) {
      throw TemplateError(context + ": field '" + keyText + "': " + error);
    }
  });
}

void FieldReader::ReadObject(std::string_view key, Ref<SceneObject>& out) const {
  ReadReference(key, [&out](SceneObject& target) -> std::string {
    out = &target;
    return {};
  });
}

void FieldReader::CheckAllRead() const {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    // "type" is used by the code that picks the loader, not by the loader, so it never shows up
    // among the noted keys.
    if (it.key() == "type") continue;
    if (std::find(read_.begin(), read_.end(), it.key()) == read_.end()) {
      throw TemplateError(context_ + ": unknown field '" + it.key() + "'");
    }
  }
}

std::map<std::string, ComponentRegistry::Entry, std::less<>>& ComponentRegistry::Table() {
  // Built on the first call, so registration works whatever the order of static initialisation.
  // The transparent comparison lets Find search with a string_view without making a string.
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

void ComponentRegistry::Add(Entry e) {
  // The key is copied out first because the entry itself is moved into the table. Registering a
  // name again replaces the earlier entry.
  std::string name = e.name;
  Table().insert_or_assign(std::move(name), std::move(e));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, e] : Table()) out.push_back(name);
  return out;
}

}  // namespace engine
