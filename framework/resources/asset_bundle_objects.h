#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/resources/sresources.h"

namespace vorn {

// The assets handed out from one bundle, by lower-cased asset name. While a
// bundle has any, it stays open; the first asset of a name wins.
class SAssetBundleObjects {
 public:
  void AddResObj(const std::string& resName, AssetPtr asset);
  bool IsLoadRes(const std::string& resName) const;
  AssetPtr GetResObj(const std::string& resName) const;
  // Writes "release object name is not exit == " + resName when it is not cached.
  void ReleaseResObj(const std::string& resName);
  // Drops the entry under the asset's own name.
  void ReleaseResObj(const AssetPtr& asset);
  void ReleaseAllResObj();
  // In the order they were handed out.
  std::vector<AssetPtr> GetAllResObjs() const;
  template <class T>
  std::vector<std::shared_ptr<const T>> GetAllResObjs() const {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& a : GetAllResObjs()) {
      if (auto t = std::dynamic_pointer_cast<const T>(a)) out.push_back(std::move(t));
    }
    return out;
  }
  int ResCount() const { return static_cast<int>(_resDict.size()); }

 private:
  struct Cached {
    AssetPtr asset;
    uint64_t order;
  };
  std::map<std::string, Cached, std::less<>> _resDict;
  uint64_t _added = 0;
};

}  // namespace vorn
