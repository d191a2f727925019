/*
 * Turns a parsed JSON document into a table of bundles with their dependency names and answers
 * questions about it. Parse checks the shape, sets aside names that are not plain file names, and
 * then drops the bundles that lean on those, so the queries see just the surviving entries.
 * GetAllDependencies hands the work to the recursive Walk, which fills one shared result list and
 * uses a second list, the current path, to notice circles.
 */
#include "engine/assets/bundle_manifest.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {
constexpr size_t kMaxDepth = 256;
}  // namespace

bool IsPlainBundleName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 4 is given because the last character searched for is a NUL, where a plain C string
  // would end.
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

std::optional<BundleManifest> BundleManifest::Parse(const nlohmann::json& root, std::string& error) {
  const auto list = root.is_object() ? root.find("bundles") : root.end();
  if (!root.is_object() || list == root.end() || !list->is_object()) {
    error = "the manifest needs an object \"bundles\": { bundle: [dependencies] }";
    return std::nullopt;
  }
  BundleManifest m;
  std::set<std::string> refusedNames;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (!IsPlainBundleName(it.key())) {
      m.refused_.push_back("'" + it.key() + "': not a plain file name");
      refusedNames.insert(it.key());
      continue;
    }
    if (!it->is_array() ||
        !std::all_of(it->begin(), it->end(), [](const auto& d) { return d.is_string(); })) {
      error = it.key() + ": its dependencies must be a list of bundle names";
      return std::nullopt;
    }
    std::vector<std::string> deps;
    for (const auto& d : *it) {
      const std::string name = d.get<std::string>();
      // A bad dependency name does not drop this bundle here; it only marks the name, and the loop
      // below drops the bundle.
      if (!IsPlainBundleName(name)) refusedNames.insert(name);
      if (std::find(deps.begin(), deps.end(), name) == deps.end()) deps.push_back(name);
    }
    m.bundles_.emplace(it.key(), std::move(deps));
  }
  // A bundle that needs a refused one cannot be loaded either.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (auto it = m.bundles_.begin(); it != m.bundles_.end();) {
      const auto bad = std::find_if(it->second.begin(), it->second.end(),
                                    [&](const std::string& d) { return refusedNames.count(d) != 0; });
      if (bad == it->second.end()) {
        ++it;
        continue;
      }
      // The message has to be built before the erase, because both names in it live in the entry.
      m.refused_.push_back("'" + it->first + "': needs the refused '" + *bad + "'");
      refusedNames.insert(it->first);
      it = m.bundles_.erase(it);
      dropped = true;
    }
  }
  return m;
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (const auto& [name, deps] : bundles_) out.push_back(name);
  return out;
}

std::vector<std::string> BundleManifest::GetDirectDependencies(const std::string& bundle) const {
  // An unlisted bundle has an empty list, so Walk treats it as one without dependencies.
  const auto it = bundles_.find(bundle);
  return it == bundles_.end() ? std::vector<std::string>{} : it->second;
}

bool BundleManifest::Walk(const std::string& bundle, std::vector<std::string>& trail,
                          std::vector<std::string>& out, std::string& error) const {
  if (std::find(trail.begin(), trail.end(), bundle) != trail.end()) {
    error = "bundles depend on each other in a circle:";
    for (auto it = std::find(trail.begin(), trail.end(), bundle); it != trail.end(); ++it)
      error += " " + *it + " ->";
    error += " " + bundle;
    return false;
  }
  // Deeper than any real set of bundles; a longer chain is made to hurt.
  if (trail.size() >= kMaxDepth) {
    error = bundle + ": dependencies nest deeper than " + std::to_string(kMaxDepth);
    return false;
  }
  // The trail holds just the path from the start to this bundle, so meeting a name on it again
  // means a circle.
  trail.push_back(bundle);
  for (const std::string& dep : GetDirectDependencies(bundle)) {
    // A bundle in `out` has been walked whole: shared dependencies are walked once.
    if (std::find(out.begin(), out.end(), dep) != out.end()) continue;
    if (!Walk(dep, trail, out, error)) return false;
    // Added after its own walk, so what it needs stands before it: a needing [b, c] and b needing
    // [c] gives c, b.
    out.push_back(dep);
  }
  trail.pop_back();
  return true;
}

std::optional<std::vector<std::string>> BundleManifest::GetAllDependencies(const std::string& bundle,
                                                                           std::string& error) const {
  std::vector<std::string> trail;
  std::vector<std::string> out;
  if (!Walk(bundle, trail, out, error)) return std::nullopt;
  return out;
}

}  // namespace engine
