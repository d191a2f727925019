#pragma once

#include <optional>
#include <string>

#include "engine/assets/bundle_manifest.h"

namespace vorn {

// One loaded manifest: the bundle named like the platform folder, holding
// the asset "AssetBundleManifest". The bundle is read once and closed.
class SAssetBundleManifestLoader {
 public:
  // Reads the manifest at once ("SAssetBundleManifestLoader: " + resPath);
  // one that cannot be read is reported and lists nothing.
  explicit SAssetBundleManifestLoader(const std::string& resPath);

  // The first segment of the manifest's path when it has more than one,
  // else empty: the folder that its bundles are in.
  std::string ManifestPath;
  std::optional<engine::BundleManifest> Manifest;

  static constexpr const char* kManifestAsset = "AssetBundleManifest";
};

}  // namespace vorn
