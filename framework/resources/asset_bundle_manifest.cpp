/*
 * Reads a bundle's manifest within one constructor call: open the bundle, take its manifest asset,
 * close the bundle, then parse.
 */
#include "framework/resources/asset_bundle_manifest.h"

#include "framework/core/log.h"
#include "framework/resources/asset_bundle_loader.h"

namespace vorn {
namespace {

// "a/b/c" gives "a"; "a" has no slash and gives an empty string.
std::string FirstSegmentOfLonger(const std::string& resPath) {
  const size_t slash = resPath.find('/');
  return slash == std::string::npos ? std::string() : resPath.substr(0, slash);
}

}  // namespace

SAssetBundleManifestLoader::SAssetBundleManifestLoader(const std::string& resPath)
    : ManifestPath(FirstSegmentOfLonger(resPath)) {
  Log::Critical("SAssetBundleManifestLoader: ", resPath);
  SAssetBundleLoader loader(resPath, "");
  if (!loader.LoadAssetBundle()) return;
  const AssetPtr asset = loader.ResLoader->LoadAsset(kManifestAsset);
  // The asset is a shared pointer of its own, so the bundle can close before parsing and on both
  // outcomes of the load.
  loader.Dispose();
  if (!asset) return;
  // Stays as the reported reason when the asset is not a template, since Parse is then never
  // reached.
  std::string error = "its AssetBundleManifest is not a JSON document";
  if (const auto tmpl = std::dynamic_pointer_cast<const engine::Template>(asset)) {
    Manifest = engine::BundleManifest::Parse(tmpl->root(), error);
  }
  if (!Manifest) {
    Log::Error("bundle file is not exist == ", resPath);
    Log::Error(resPath, ": ", error);
    return;
  }
  for (const auto& refused : Manifest->refused()) Log::Error(resPath, ": refused bundle ", refused);
}

}  // namespace vorn
