/*
 * Keeps two lists for a loaded bundle, who needs it and what it needs, and disposes its loader
 * when a removal finds the first list empty.
 */
#include "framework/resources/asset_bundle_relation.h"

#include <algorithm>

namespace vorn {

// The name is copied into BundleName before it is moved into the loader; this relies on BundleName
// being declared first.
SAssetBundleRelationManager::SAssetBundleRelationManager(std::string bundleName,
                                                         const std::string& manifestPath)
    : BundleName(bundleName), AssetBundleLoader(std::move(bundleName), manifestPath) {}

void SAssetBundleRelationManager::AddReference(const std::string& bundleName) {
  ReferBundleList.push_back(bundleName);
}

bool SAssetBundleRelationManager::RemoveReference(const std::string& bundleName) {
  const auto it = std::find(ReferBundleList.begin(), ReferBundleList.end(), bundleName);
  if (it != ReferBundleList.end()) ReferBundleList.erase(it);
  // Reached even when no entry matched, so a removal on an already empty list also closes the
  // bundle and answers true.
  if (!ReferBundleList.empty()) return false;
  AssetBundleLoader.Dispose();
  return true;
}

bool SAssetBundleRelationManager::IsReferencedBy(const std::string& bundleName) const {
  return std::find(ReferBundleList.begin(), ReferBundleList.end(), bundleName) != ReferBundleList.end();
}

void SAssetBundleRelationManager::SetDependences(const std::vector<std::string>& depences) {
  // Appends to earlier dependences instead of replacing them.
  _depedenceBundle_List.insert(_depedenceBundle_List.end(), depences.begin(), depences.end());
}

void SAssetBundleRelationManager::RemoveDependence(const std::string& bundleName) {
  // Drops every equal entry, where RemoveReference drops one.
  std::erase(_depedenceBundle_List, bundleName);
}

}  // namespace vorn
