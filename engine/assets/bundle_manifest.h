#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The list of a set of bundles and what each depends on, as the bundle
// builder writes it (the asset "AssetBundleManifest" of the manifest bundle):
//   { "bundles": { "ui.uimenu.ld": ["textures.ui.ld"], "textures.ui.ld": [] } }
// Bundle names become file names, so a name that is not a plain file name
// ("../x", "a/b") is refused, and so is every bundle that depends on it.
class BundleManifest {
 public:
  // Nothing, with `error` saying why, for a document of another shape.
  static std::optional<BundleManifest> Parse(const nlohmann::json& root, std::string& error);

  // Every listed bundle, by name.
  std::vector<std::string> GetAllAssetBundles() const;
  bool Lists(const std::string& bundle) const { return bundles_.count(bundle) != 0; }
  std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
  // Every bundle that `bundle` needs, the dependencies of its dependencies
  // too, each once and each after what it needs itself. Nothing, with `error`
  // naming the circle, when the chain comes back round to a bundle on it.
  std::optional<std::vector<std::string>> GetAllDependencies(const std::string& bundle,
                                                             std::string& error) const;
  // Names that were refused while parsing, with the reason, for the log.
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  bool Walk(const std::string& bundle, std::vector<std::string>& trail, std::vector<std::string>& out,
            std::string& error) const;

  std::map<std::string, std::vector<std::string>> bundles_;
  std::vector<std::string> refused_;
};

// Whether a bundle name is a plain file name that stays in its folder.
bool IsPlainBundleName(const std::string& name);

}  // namespace engine
