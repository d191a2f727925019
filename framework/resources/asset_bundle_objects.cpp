/*
 * Keeps one bundle's assets in a map keyed by lower-cased name and stamps each with a rising
 * number, so lookups ignore case while listing still follows the order of adding.
 */
#include "framework/resources/asset_bundle_objects.h"

#include <algorithm>

#include "framework/core/log.h"
#include "framework/resources/bundle_names.h"

namespace vorn {

void SAssetBundleObjects::AddResObj(const std::string& resName, AssetPtr asset) {
  if (!asset) return;
  // try_emplace leaves an existing entry as it is. The counter still rises for a duplicate, so the
  // numbers may have gaps; only their order matters.
  _resDict.try_emplace(LowerName(resName), Cached{std::move(asset), _added++});
}

bool SAssetBundleObjects::IsLoadRes(const std::string& resName) const {
  return _resDict.count(LowerName(resName)) != 0;
}

AssetPtr SAssetBundleObjects::GetResObj(const std::string& resName) const {
  const auto it = _resDict.find(LowerName(resName));
  return it == _resDict.end() ? nullptr : it->second.asset;
}

// Released assets live on while something still holds them; nothing else
// has to be unloaded.
void SAssetBundleObjects::ReleaseResObj(const std::string& resName) {
  if (_resDict.erase(LowerName(resName)) == 0) Log::Warning("release object name is not exit == ", resName);
}

// Silent when nothing is cached under that name, unlike the overload that takes a name.
void SAssetBundleObjects::ReleaseResObj(const AssetPtr& asset) {
  if (asset) _resDict.erase(LowerName(asset->name()));
}

void SAssetBundleObjects::ReleaseAllResObj() { _resDict.clear(); }

std::vector<AssetPtr> SAssetBundleObjects::GetAllResObjs() const {
  // Pointers into the map stay valid because nothing changes it here.
  std::vector<const Cached*> order;
  order.reserve(_resDict.size());
  for (const auto& [name, cached] : _resDict) order.push_back(&cached);
  // If "b" was added before "a", the map yields a, b and the sort restores b, a.
  std::sort(order.begin(), order.end(), [](const Cached* a, const Cached* b) { return a->order < b->order; });
  std::vector<AssetPtr> out;
  out.reserve(order.size());
  for (const Cached* c : order) out.push_back(c->asset);
  return out;
}

}  // namespace vorn
