/*
 * Builds live object trees from JSON templates. Instantiate first creates the objects and loads
 * their components through BuildNode, then runs the queued references, and only then the create
 * hooks, so a hook finds a complete tree with its references set. A node that names another
 * template is built by BuildNested with a reference scope of its own, while the queue and the
 * stack of open templates are shared through one Build. Faults are thrown as TemplateError, and
 * UseAssetScenes catches them object by object so that one bad entry does not stop a scene.
 */
#include "engine/assets/instantiate.h"

#include <functional>
#include <set>
#include <vector>

#include "engine/assets/asset_source.h"
#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Counts the templates open at one time, the outermost included.
constexpr int kMaxNesting = 16;

struct Build {
  std::vector<std::function<void()>> deferred;  // reference resolutions
  std::vector<std::string> stack;               // template paths being built
};

using Resolver = std::function<SceneObject*(const std::string&)>;

// References inside one template resolve from that template's own root; the
// root is known once its node is built, and the resolver outlives the build.
struct Scope {
  // A shared slot, not the root itself: resolvers copied into the deferred list before or after
  // the root is known all see the same pointer.
  std::shared_ptr<SceneObject*> root = std::make_shared<SceneObject*>(nullptr);
  Resolver resolver() const {
    return [root = root](const std::string& p) -> SceneObject* {
      if (!*root) return nullptr;
      if (p == "." || p.empty()) return *root;
      return (*root)->FindChild(p);
    };
  }
};

std::string Where(const std::string& tmpl, const std::string& objectPath) {
  return tmpl + " [" + (objectPath.empty() ? "." : objectPath) + "]";
}

Vec3 ReadVec3(const json& node, const char* key, Vec3 fallback, const std::string& where) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  if (it->is_number()) return Vec3(it->get<float>());
  if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }
  throw TemplateError(where + ": field '" + key + "' must be [x, y, z]");
}

void CheckKeys(const json& node, const std::string& where) {
  static const std::set<std::string> kKnown = {"name",     "active",   "tag",      "layer",      "position",
                                               "rotation", "scale",    "components", "children", "template"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (!kKnown.count(it.key())) throw TemplateError(where + ": unknown object field '" + it.key() + "'");
  }
}

// Serves fresh objects and the roots of nested templates alike. Fields that are absent leave the
// object as it is, which lets a nested template keep its own name, tag or layer unless the node
// overrides them.
void ApplyObjectFields(SceneObject& o, const json& node, const std::string& where) {
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) throw TemplateError(where + ": field 'name' must be text");
    o.SetName(it->get<std::string>());
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (!it->is_string()) throw TemplateError(where + ": field 'tag' must be text");
    o.SetTag(it->get<std::string>());
  }
  if (auto it = node.find("layer"); it != node.end()) {
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31) {
      throw TemplateError(where + ": field 'layer' must be a layer number 0-31");
    }
    o.SetLayer(it->get<int>());
  }
  Transform& t = o.transform();
  // Each part of the placement falls back to the present one. Without a "rotation" key the
  // quaternion is passed on untouched, with no detour through Euler angles.
  t.SetLocal(ReadVec3(node, "position", t.localPosition(), where),
             node.contains("rotation") ? QuatFromEuler(ReadVec3(node, "rotation", {}, where)) : t.localRotation(),
             ReadVec3(node, "scale", t.localScale(), where));
}

SceneObject* BuildNode(const json& node, SceneObject* parent, const std::string& tmplPath,
                       const std::string& objectPath, const Scope& scope, Build& build);

// A child that is another template: its own tree, its own reference scope,
// with this node's name, placement and active flag laid over it.
SceneObject* BuildNested(const json& node, SceneObject* parent, const std::string& where, Build& build) {
  if (!node["template"].is_string()) throw TemplateError(where + ": field 'template' must be a resource path");
  const std::string path = node["template"].get<std::string>();
  // The stack holds only the templates now being built, so using one template twice side by side
  // is fine, while a template inside itself is refused.
  if (build.stack.size() >= kMaxNesting ||
      std::find(build.stack.begin(), build.stack.end(), path) != build.stack.end()) {
    throw TemplateError(where + ": template '" + path + "' nests itself");
  }
  auto nested = AssetSource::LookupTemplate(path);
  if (!nested) throw TemplateError(where + ": missing template '" + path + "'");
  build.stack.push_back(path);
  Scope scope;
  SceneObject* root = BuildNode(nested->root(), parent, path, "", scope, build);
  build.stack.pop_back();
  // Laid on after the nested tree is built, so this node's values win over those in the template's
  // own root.
  ApplyObjectFields(*root, node, where);
  if (auto it = node.find("active"); it != node.end()) {
    if (!it->is_boolean()) throw TemplateError(where + ": field 'active' must be true or false");
    root->SetActive(it->get<bool>());
  }
  return root;
}

void LoadComponents(SceneObject& o, const json& node, const std::string& where, const Resolver& resolve,
                    Build& build) {
  auto it = node.find("components");
  if (it == node.end()) return;
  if (!it->is_array()) throw TemplateError(where + ": field 'components' must be a list");
  for (const json& c : *it) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      throw TemplateError(where + ": every component needs a \"type\"");
    }
    const std::string type = c["type"].get<std::string>();
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
    if (!entry) throw TemplateError(where + ": unknown component type '" + type + "'");
    Component* comp = o.AttachComponent(entry->create(), entry->phases, false);
    // The reader lasts for this one component, but the closures it queues stay in the Build until
    // Instantiate runs them.
    FieldReader reader(c, where + " " + type, o, resolve, build.deferred);
    if (entry->load) entry->load(*comp, reader);
    reader.CheckAllRead();
  }
}

SceneObject* BuildNode(const json& node, SceneObject* parent, const std::string& tmplPath,
                       const std::string& objectPath, const Scope& scope, Build& build) {
  const std::string where = Where(tmplPath, objectPath);
  if (!node.is_object()) throw TemplateError(where + ": an object must be a JSON object");
  CheckKeys(node, where);
  if (node.contains("template")) {
    SceneObject* nested = BuildNested(node, parent, where, build);
    // When a template's root is itself another template, that nested root also serves as the root
    // for references here.
    if (!*scope.root) *scope.root = nested;
    return nested;
  }

  // A template's root is named after the last segment of its path, "UI/UIMenu/UiMenuPanel" giving
  // "UiMenuPanel"; other nodes start as "Object". A "name" field replaces either.
  std::string name = "Object";
  if (objectPath.empty()) {
    const size_t slash = tmplPath.rfind('/');
    name = slash == std::string::npos ? tmplPath : tmplPath.substr(slash + 1);
  }
  SceneObject* o = SceneObject::Create(name, parent);
  // The first object made in a scope is its root. It is recorded before anything below can throw,
  // so that Instantiate can find the partial tree and discard it.
  if (!*scope.root) *scope.root = o;
  ApplyObjectFields(*o, node, where);
  if (auto it = node.find("active"); it != node.end()) {
    if (!it->is_boolean()) throw TemplateError(where + ": field 'active' must be true or false");
    o->SetActive(it->get<bool>());
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) throw TemplateError(where + ": field 'children' must be a list");
    for (const json& child : *it) {
      // This name only builds the object path shown in errors, such as "Base/Knob"; a child
      // without a usable name appears as "?".
      std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                  ? child["name"].get<std::string>()
                                  : "?";
      BuildNode(child, o, tmplPath, objectPath.empty() ? childName : objectPath + "/" + childName, scope, build);
    }
  }
  // Components come after the children, so a loader that looks below its object finds the whole
  // subtree there.
  LoadComponents(*o, node, where, scope.resolver(), build);
  return o;
}

// Runs the hooks parent first, then each child's subtree in order: a root with A (holding A1) and
// B gives root, A, A1, B. The order is collected beforehand as Refs because a hook may destroy
// objects or add new ones; destroyed ones are skipped and added ones are not visited.
void RunCreateHooks(SceneObject& root) {
  std::vector<Ref<SceneObject>> order;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    order.emplace_back(s);
    auto kids = s->children();
    // Pushed in reverse, since the stack hands back the last one first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  for (auto& ref : order) {
    SceneObject* s = ref.get();
    if (!s) continue;
    // The component list is copied for the same reason: a hook may change it while it is being
    // walked.
    std::vector<Ref<Component>> comps;
    for (const auto& c : s->components()) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (Component* raw = c.get()) World::Current().RunCreate(*raw);
    }
  }
}

}  // namespace

SceneObject* Instantiate(const Template& tmpl, SceneObject* parent) {
  Build build;
  build.stack.push_back(tmpl.path());
  Scope scope;
  SceneObject* root = nullptr;
  try {
    root = BuildNode(tmpl.root(), parent, tmpl.path(), "", scope, build);
    // Runs after the whole tree is built, so a reference may point to an object that comes later
    // in the template.
    for (auto& fn : build.deferred) fn();
  } catch (...) {
    // The partial tree is discarded before any create hook has run, and the fault goes on to the
    // caller.
    if (*scope.root) World::Current().DiscardUnbuilt(**scope.root);
    throw;
  }
  RunCreateHooks(*root);
  return root;
}

// Gives null for an unknown path, whereas a missing template nested inside another throws.
SceneObject* Instantiate(std::string_view path, SceneObject* parent) {
  auto t = AssetSource::LookupTemplate(path);
  return t ? Instantiate(*t, parent) : nullptr;
}

void UseAssetScenes(World& world) {
  world.SetSceneBuilder([](World&, const std::string& name) {
    auto scene = AssetSource::LookupTemplate("Scenes/" + name);
    if (!scene) {
      WriteLog(LogSeverity::Warning, "scene '" + name + "' has no content (Scenes/" + name + ")");
      return;
    }
    const auto& objects = scene->root().find("objects");
    // A scene without a list of objects is left empty, with no message.
    if (objects == scene->root().end() || !objects->is_array()) return;
    for (const auto& node : *objects) {
      // Each entry becomes a template of its own under the scene's path. References therefore
      // resolve only inside that one entry, and an entry without a name is called after the scene.
      Template one(scene->path(), scene->file(), node);
      try {
        Instantiate(one, nullptr);
      } catch (const TemplateError& e) {
        WriteLog(LogSeverity::Error, e.what());
      }
    }
  });
}

}  // namespace engine
