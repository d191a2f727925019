#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/asset_source.h"

namespace vorn {

// The engine's own lookups by resource path (nested templates, pictures,
// shaders, scenes) from the asset bundles while SResources is in bundle
// mode, and from the resource store otherwise: what a template names comes
// from where the template came from. Scenes come from scene bundles.
class BundleAssetSource final : public engine::AssetSource {
 public:
  std::shared_ptr<const engine::Asset> Find(std::string_view path, engine::AssetKind kind) override;
  std::string Origin() const override;

 private:
  struct Named {
    std::string bundle;
    std::string res;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // A level names the same few templates thousands of times: each path is
  // split into bundle and asset name once.
  const Named& Split(std::string_view path);
  std::unordered_map<std::string, Named, Hash, std::equal_to<>> _named;
};

// Everything loaded by resource path comes from asset bundles from now on:
// SResources in bundle mode, the manager looking in `persistentFolder` first
// and `shippedFolder` second, the engine's lookups through BundleAssetSource.
// Creates the manager, so a world must exist; false when no manifest can be
// read from either folder.
bool UseAssetBundles(const std::string& shippedFolder, const std::string& persistentFolder);
// Back to the built-in resources.
void UseBuiltInResources();

}  // namespace vorn
