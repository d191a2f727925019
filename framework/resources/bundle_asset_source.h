#pragma once

#include <memory>
#include <string>
#include <string_view>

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
