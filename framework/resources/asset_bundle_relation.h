#pragma once

#include <string>
#include <vector>

#include "framework/resources/asset_bundle_loader.h"

namespace vorn {

// One loaded bundle and who needs it: the loaded bundles that depend on it,
// one entry per dependent, and the bundle itself while it is used directly
// (assets handed out from it). It is closed when nobody is left.
class SAssetBundleRelationManager {
 public:
  SAssetBundleRelationManager(std::string bundleName, const std::string& manifestPath);

  std::string BundleName;
  SAssetBundleLoader AssetBundleLoader;

  // No duplicate check: a dependent is added once, when it is loaded.
  void AddReference(const std::string& bundleName);
  // Removes one entry of `bundleName` if there is one. When no entry is left
  // the bundle is closed and the answer is true.
  bool RemoveReference(const std::string& bundleName);
  const std::vector<std::string>& GerReference() const { return ReferBundleList; }
  bool IsReferencedBy(const std::string& bundleName) const;

  void SetDependences(const std::vector<std::string>& depences);
  const std::vector<std::string>& GetDependence() const { return _depedenceBundle_List; }
  void RemoveDependence(const std::string& bundleName);

 private:
  std::vector<std::string> ReferBundleList;
  std::vector<std::string> _depedenceBundle_List;
};

}  // namespace vorn
