/*
 * Routes the engine's path lookups either to the resource store or to the bundle manager. Mode is
 * read on each call, so an installed source follows a switch at once. Split results depend on the
 * path alone and therefore stay valid across modes and folders.
 */
#include "framework/resources/bundle_asset_source.h"

#include "framework/resources/asset_bundle_manager.h"
#include "framework/resources/sresources.h"

namespace vorn {

const BundleAssetSource::Named& BundleAssetSource::Split(std::string_view path) {
  // The transparent hash lets a repeated path be found without building a string.
  if (auto it = _named.find(path); it != _named.end()) return it->second;
  Named named;
  SResources::GetBundleNameAndResNameByResPath(path, named.bundle, named.res);
  // References to unordered_map elements survive rehashing, so later paths do not invalidate the
  // one returned.
  return _named.emplace(std::string(path), std::move(named)).first->second;
}

std::shared_ptr<const engine::Asset> BundleAssetSource::Find(std::string_view path, engine::AssetKind kind) {
  if (SResources::Mode != LoadMode::Assetbundle) return engine::ResourceStore::Load(path, kind);
  const Named& named = Split(path);
  // A path without a slash names no bundle.
  if (named.bundle.empty()) return nullptr;
  auto asset = SAssetBundleManager::LoadAssetFromBundleFile(
      SAssetBundleManager::GetBundleFileName(named.bundle), named.res);
  if (!asset || (kind != engine::AssetKind::Any && engine::ResourceStore::KindOf(*asset) != kind))
    return nullptr;
  return asset;
}

std::string BundleAssetSource::Origin() const {
  if (SResources::Mode != LoadMode::Assetbundle) return engine::ResourceStore::Root();
  return "bundles:" + SAssetBundleManager::AssetBundlePath + "|" +
         SAssetBundleManager::GetShippedBundlePath();
}

bool UseAssetBundles(const std::string& shippedFolder, const std::string& persistentFolder) {
  // Both folders must be set before Instance() below, because creating the manager reads the
  // manifest from them.
  SAssetBundleManager::SetShippedBundlePath(shippedFolder);
  SAssetBundleManager::SetAssetBundlePath(persistentFolder);
  SResources::Mode = LoadMode::Assetbundle;
  engine::AssetSource::Install(std::make_shared<BundleAssetSource>());
  SAssetBundleManager::Instance();  // reads the manifest when it is made
  return SAssetBundleManager::IsManifestLoaded();
}

void UseBuiltInResources() {
  SResources::Mode = LoadMode::Resources;
  engine::AssetSource::Install(nullptr);
}

}  // namespace vorn
