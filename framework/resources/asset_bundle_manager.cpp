/*
 * Opens asset bundles together with the bundles they depend on, caches the assets handed out, and
 * closes a bundle once nothing refers to it. A manifest has to be loaded first, because its bundle
 * list fills the index that LoadAssetBundle() consults. An asset request looks in the cache, then
 * among the open records, and then opens the bundle. Each record keeps the names of the bundles
 * that use it; one in direct use also lists itself. Unloading removes those references, and
 * CloseAll() drops everything regardless of them.
 */
#include "framework/resources/asset_bundle_manager.h"

#include "engine/core/world.h"
#include "framework/core/log.h"
#include "framework/core/path_tools.h"
#include "framework/resources/bundle_names.h"

namespace vorn {
namespace {

// The size test comes first because the subtraction would wrap around for a name shorter than the
// suffix. A name that already ends in the suffix is returned unchanged.
std::string WithLd(const std::string& bundleName) {
  const std::string ld = BundleExtension::ld;
  const bool has =
      bundleName.size() >= ld.size() && bundleName.compare(bundleName.size() - ld.size(), ld.size(), ld) == 0;
  return has ? bundleName : bundleName + ld;
}

}  // namespace

void SAssetBundleManager::OnCreate() {
  SceneSingleton<SAssetBundleManager>::OnCreate();
  // When another object is the registered instance, this one stops before _isManager is set, so
  // its OnDestroy() leaves the shared tables alone.
  if (_instance.get() != this) return;
  _isManager = true;
  // A path set earlier through SetAssetBundlePath() is kept. It must be in place before bundle
  // loaders are constructed, since they build their file paths from it at that moment.
  if (AssetBundlePath.empty()) AssetBundlePath = SPathTools::GetAppFilePath();
  ResManifestName = SPathTools::GetPlatformFolderName();
  LoadManifestAsset(ResManifestName);
}

void SAssetBundleManager::OnDestroy() {
  if (!_isManager) return;
  UnLoadAllAssetBundle();
  // Bundles opened without handing anything out go too.
  CloseAll();
  // The index holds raw pointers into the manifest loaders that CloseAll() has just freed.
  // CloseAll() clears it through _instance, and only while Exists(); here it is cleared directly.
  _manifestHelper.clear();
}

void SAssetBundleManager::SetAssetBundlePath(const std::string& path) {
  if (path.empty()) return;
  AssetBundlePath = path;
  Log::Debug("AssetBundle Path: ", path);
}

void SAssetBundleManager::SetShippedBundlePath(const std::string& path) { _shippedBundlePath = path; }

std::string SAssetBundleManager::GetShippedBundlePath() {
  return _shippedBundlePath.empty() ? SPathTools::GetPlatformStreamingAssetsPathDataPath()
                                    : _shippedBundlePath;
}

// Loading the same path again returns the existing loader. A failed load is not recorded, so a
// later call tries again.
SAssetBundleManifestLoader* SAssetBundleManager::LoadManifestAsset(const std::string& resPath) {
  if (auto it = _manifestDict.find(resPath); it != _manifestDict.end()) return it->second.get();
  auto loader = std::make_unique<SAssetBundleManifestLoader>(resPath);
  if (!loader->Manifest) return nullptr;
  auto& helper = Instance()->_manifestHelper;
  // The first manifest to list a bundle keeps it: if manifests loaded as M1 and then M2 both list
  // "a", "a" stays with M1. The raw pointer remains good after the move below, because moving a
  // unique_ptr does not move the object.
  for (const auto& bundle : loader->Manifest->GetAllAssetBundles()) helper.try_emplace(bundle, loader.get());
  return _manifestDict.emplace(resPath, std::move(loader)).first->second.get();
}

bool SAssetBundleManager::IsManifestLoaded() { return !_manifestDict.empty(); }

// An unlisted bundle gives an empty path, which the bundle loader takes as no extra folder level.
std::string SAssetBundleManager::GetManifestAssetResPath(const std::string& bundleName) {
  const auto& helper = Instance()->_manifestHelper;
  const auto it = helper.find(bundleName);
  return it == helper.end() ? std::string() : it->second->ManifestPath;
}

// True for a bundle opened as a dependency as well as for one opened directly.
bool SAssetBundleManager::IsLoadAssetBundle(const std::string& bundleName) {
  return _loadHelper.count(bundleName) != 0;
}

SAssetBundleRelationManager* SAssetBundleManager::LoadAssetBundle(const std::string& bundleName) {
  const auto& helper = Instance()->_manifestHelper;
  const auto listing = helper.find(bundleName);
  if (listing == helper.end()) {
    Log::Warning(bundleName, " ManifestAsset Is Not Load...");
    return nullptr;
  }
  // The bundle may so far be open just as a dependency; UseDirectly() gives it its own hold before
  // the record is returned.
  if (auto it = _loadHelper.find(bundleName); it != _loadHelper.end()) {
    Log::Warning("SAssetBundleRelationManager have contain bundle name == ", bundleName);
    UseDirectly(*it->second);
    return it->second.get();
  }
  std::string error;
  const auto deps = listing->second->Manifest->GetAllDependencies(bundleName, error);
  if (!deps) {
    Log::Error("bundle file is not exist == ", bundleName);
    Log::Error(error);
    return nullptr;
  }
  auto* record = _loadHelper
                     .emplace(bundleName, std::make_unique<SAssetBundleRelationManager>(
                                              bundleName, listing->second->ManifestPath))
                     .first->second.get();
  // The reference to itself marks direct use. If A and C both depend on B, B ends up with
  // references A and C; unloading A leaves C, and B stays open.
  record->AddReference(bundleName);
  record->SetDependences(*deps);
  // Dependencies are opened before the bundle itself. One that fails to open does not stop the
  // load.
  for (const auto& dep : *deps) LoadAssetBundleDependences(dep, bundleName);
  if (!record->AssetBundleLoader.LoadAssetBundle()) {
    // Nothing half-loaded stays behind: a later load tries again.
    ReleaseDirectUse(bundleName);
    // Erasing by name does nothing if the release above already removed the record, so the failed
    // record is gone either way.
    _loadHelper.erase(bundleName);
    return nullptr;
  }
  return record;
}

// Adds one reference and does not look up further dependencies; the callers walk the list that
// GetAllDependencies() gave them.
void SAssetBundleManager::LoadAssetBundleDependences(const std::string& bundleName,
                                                     const std::string& refName) {
  if (auto it = _loadHelper.find(bundleName); it != _loadHelper.end()) {
    it->second->AddReference(refName);
    return;
  }
  auto record =
      std::make_unique<SAssetBundleRelationManager>(bundleName, GetManifestAssetResPath(bundleName));
  record->AddReference(refName);
  // A dependency that does not open leaves no record, so a later load tries it again.
  if (record->AssetBundleLoader.LoadAssetBundle()) _loadHelper.emplace(bundleName, std::move(record));
}

// A bundle whose assets are handed out holds itself open, and holds what it
// depends on, whether it was first opened for itself or as a dependency.
void SAssetBundleManager::UseDirectly(SAssetBundleRelationManager& record) {
  const std::string name = record.BundleName;
  // Already in direct use: its dependencies were referenced when that began.
  if (record.IsReferencedBy(name)) return;
  const auto& helper = Instance()->_manifestHelper;
  const auto listing = helper.find(name);
  std::string error;
  const auto deps =
      listing == helper.end() ? std::nullopt : listing->second->Manifest->GetAllDependencies(name, error);
  record.AddReference(name);
  // Without a dependency list the bundle still holds itself open through the reference just added.
  if (!deps) return;
  record.SetDependences(*deps);
  for (const auto& dep : *deps) LoadAssetBundleDependences(dep, name);
}

// Gives up the bundle's own hold on itself and on its dependencies; what
// nobody holds any more is closed.
void SAssetBundleManager::ReleaseDirectUse(const std::string& bundleFile) {
  const auto it = _loadHelper.find(bundleFile);
  if (it == _loadHelper.end()) return;
  SAssetBundleRelationManager& record = *it->second;
  // A bundle open just as a dependency has no hold of its own to give up; its users release it.
  if (!record.IsReferencedBy(bundleFile)) return;
  // A copy, because RemoveDependence() changes the record's list during the walk.
  const std::vector<std::string> deps = record.GetDependence();
  for (const auto& dep : deps) {
    record.RemoveDependence(dep);
    const auto d = _loadHelper.find(dep);
    // A dependency that failed to open has no record here, hence the test for end().
    if (d != _loadHelper.end() && d->second->RemoveReference(bundleFile)) _loadHelper.erase(d);
  }
  // The erase destroys the object behind record, so nothing may use that reference afterwards.
  if (record.RemoveReference(bundleFile)) _loadHelper.erase(bundleFile);
}

void SAssetBundleManager::AddBundleRes(const std::string& bundleName, const std::vector<AssetPtr>& assets) {
  // Handing out assets counts as direct use, so a bundle first opened as a dependency now holds
  // itself and its own dependencies.
  if (auto it = _loadHelper.find(bundleName); it != _loadHelper.end()) UseDirectly(*it->second);
  SAssetBundleObjects& cache = _bundleResHelper[bundleName];
  for (const auto& asset : assets) {
    if (asset) cache.AddResObj(asset->name(), asset);
  }
  // The lookup above creates an entry even when no asset is usable; an empty one is removed
  // because other methods take an empty table to mean that nothing is cached.
  if (cache.ResCount() == 0) _bundleResHelper.erase(bundleName);
}

// Returns an open record without the warning that LoadAssetBundle() writes, and without taking a
// direct hold; AddBundleRes() takes it once assets come out.
SAssetBundleRelationManager* SAssetBundleManager::TakeOrLoad(const std::string& bundleFile) {
  if (auto it = _loadHelper.find(bundleFile); it != _loadHelper.end()) return it->second.get();
  return LoadAssetBundle(bundleFile);
}

// The suffix is added unconditionally, so bundleName must come without it.
AssetPtr SAssetBundleManager::LoadAsset(const std::string& bundleName, const std::string& resName) {
  return LoadAssetFromBundleFile(bundleName + BundleExtension::ld, resName);
}

AssetPtr SAssetBundleManager::LoadAssetFromBundleFile(const std::string& bundleFile,
                                                      const std::string& resName) {
  if (auto cache = _bundleResHelper.find(bundleFile); cache != _bundleResHelper.end()) {
    if (AssetPtr cached = cache->second.GetResObj(resName)) return cached;
  }
  SAssetBundleRelationManager* record = TakeOrLoad(bundleFile);
  if (!record || !record->AssetBundleLoader.ResLoader) return nullptr;
  AssetPtr asset = record->AssetBundleLoader.ResLoader->LoadAsset(resName);
  if (!asset) return nullptr;
  AddBundleRes(bundleFile, {asset});
  // The cache files the asset under its own name(), so it is read back by that and not by resName.
  return _bundleResHelper[bundleFile].GetResObj(asset->name());
}

// Prefers the ld name when a manifest lists it, then the u3d name; if neither is listed the ld
// name is returned, so the result may still be unknown to the manifests.
std::string SAssetBundleManager::GetBundleFileName(const std::string& bundleName) {
  const auto& helper = Instance()->_manifestHelper;
  std::string ld = bundleName + BundleExtension::ld;
  if (helper.count(ld)) return ld;
  std::string u3d = bundleName + BundleExtension::u3d;
  return helper.count(u3d) ? u3d : ld;
}

std::vector<AssetPtr> SAssetBundleManager::LoadAllAssets(const std::string& bundleName) {
  const std::string file = WithLd(bundleName);
  if (auto cache = _bundleResHelper.find(file);
      cache != _bundleResHelper.end() && cache->second.ResCount() > 0) {
    return cache->second.GetAllResObjs();
  }
  SAssetBundleRelationManager* record = TakeOrLoad(file);
  if (!record || !record->AssetBundleLoader.ResLoader) return {};
  const std::vector<AssetPtr> assets = record->AssetBundleLoader.ResLoader->LoadAllAssets();
  AddBundleRes(file, assets);
  return assets;
}

void SAssetBundleManager::LoadSceneAsset(const std::string& bundleName, const std::string& resName,
                                         SceneLoadMode mode) {
  (void)mode;
  const std::string file = bundleName + BundleExtension::u3d;
  // The bundle has to be open before the world is asked for the scene; if it cannot be opened, no
  // scene load is requested.
  if (!IsLoadAssetBundle(file) && !LoadAssetBundle(file)) return;
  engine::World::Current().LoadScene(resName);
}

void SAssetBundleManager::LoadAssetAnync(const std::string& bundleName, const std::string& resName,
                                         AssetCallback callback) {
  if (!callback) return;
  const std::string file = bundleName + BundleExtension::ld;
  if (auto cache = _bundleResHelper.find(file); cache != _bundleResHelper.end()) {
    if (AssetPtr cached = cache->second.GetResObj(resName)) callback(cached, 1.0f);
  }
  SAssetBundleRelationManager* record = TakeOrLoad(file);
  if (!record || !record->AssetBundleLoader.ResLoader) {
    // Null at progress 1 tells the caller that the load has ended with nothing.
    callback(nullptr, 1.0f);
    return;
  }
  // Also receives the per-frame reports, whose asset is null; those pass straight through to the
  // callback without touching the cache.
  auto finish = [file, callback](AssetPtr asset, float progress) {
    // A bundle unloaded while the request ran keeps no cache of it.
    if (asset && progress >= 1.0f && IsLoadAssetBundle(file)) {
      AddBundleRes(file, {asset});
      // Hands out the cached object, since UnLoadAsset() releases an asset only if it is the very
      // pointer in the cache.
      asset = _bundleResHelper[file].GetResObj(asset->name());
    }
    callback(asset, progress);
  };
  Instance()->StartRoutine(record->AssetBundleLoader.ResLoader->LoadAssetAsync(resName, finish));
}

void SAssetBundleManager::LoadAllAssetsAsync(const std::string& bundleName, AssetsCallback callback) {
  if (!callback) return;
  const std::string file = WithLd(bundleName);
  if (auto cache = _bundleResHelper.find(file);
      cache != _bundleResHelper.end() && cache->second.ResCount() > 0) {
    callback(cache->second.GetAllResObjs(), 1.0f);
  }
  SAssetBundleRelationManager* record = TakeOrLoad(file);
  if (!record || !record->AssetBundleLoader.ResLoader) {
    callback({}, 1.0f);
    return;
  }
  auto finish = [file, callback](std::vector<AssetPtr> assets, float progress) {
    // The cache takes its entries from the list before the list is moved into the callback.
    // Per-frame reports carry an empty list and skip this.
    if (!assets.empty() && progress >= 1.0f && IsLoadAssetBundle(file)) AddBundleRes(file, assets);
    callback(std::move(assets), progress);
  };
  Instance()->StartRoutine(record->AssetBundleLoader.ResLoader->LoadAllAssetAsync(finish));
}

void SAssetBundleManager::UnLoadAsset(const std::vector<AssetPtr>& assets) {
  if (_bundleResHelper.empty()) return;
  // file is a key inside the map being walked, and UnLoadBundleFile() erases that entry, so it is
  // given a copy of the name.
  for (auto& [file, cache] : _bundleResHelper) {
    for (const auto& given : assets) {
      const AssetPtr cached = given ? cache.GetResObj(given->name()) : nullptr;
      if (!cached) continue;
      Log::Error("UnLoadAsset:", cached->path(), " --- ", given->path());
      if (cached != given) return;
      cache.ReleaseResObj(given);
      // Unloading drops this cache: nothing of the walk is touched after it.
      if (cache.ResCount() == 0) UnLoadBundleFile(std::string(file));
      return;
    }
  }
}

void SAssetBundleManager::UnLoadAssetBundleRes(const std::string& bundleName, const std::string& resName) {
  if (_bundleResHelper.empty()) return;
  const std::string file = bundleName + BundleExtension::ld;
  const auto cache = _bundleResHelper.find(file);
  if (cache == _bundleResHelper.end()) {
    Log::Warning("release object name is not exit == ", resName);
    return;
  }
  cache->second.ReleaseResObj(resName);
  // Releasing the last cached asset unloads the bundle. UnLoadBundle() adds the suffix itself, so
  // it gets the bare name; the iterator is dead afterwards.
  if (cache->second.ResCount() == 0) UnLoadBundle(bundleName);
}

void SAssetBundleManager::UnLoadBundle(const std::string& bundleName) {
  if (_bundleResHelper.empty()) return;
  UnLoadBundleFile(bundleName + BundleExtension::ld);
}

void SAssetBundleManager::UnLoadBundleFile(const std::string& bundleFile) {
  if (!IsLoadAssetBundle(bundleFile)) return;
  // Drops the cache's share of the assets; those still held by callers live on through their own
  // pointers.
  _bundleResHelper.erase(bundleFile);
  // A bundle that loaded bundles still depend on stays open for them.
  ReleaseDirectUse(bundleFile);
}

void SAssetBundleManager::UnLoadAllAssetBundle() {
  // With no assets cached this does nothing; CloseAll() is the call that also closes bundles from
  // which nothing was handed out.
  if (_bundleResHelper.empty()) return;
  CloseAll();
}

void SAssetBundleManager::CloseAll() {
  // Closes each bundle whatever its references, and so writes an unload line for each one open.
  for (auto& [name, record] : _loadHelper) record->AssetBundleLoader.Dispose();
  _loadHelper.clear();
  _bundleResHelper.clear();
  // The index goes before the manifest loaders it points into. Afterwards a manifest must be
  // loaded again before LoadAssetBundle() accepts a name.
  if (Exists()) _instance->_manifestHelper.clear();
  _manifestDict.clear();
}

// The work is done before this returns, and the callback runs inside the call. bundleName is the
// full file name, as no suffix is added.
void SAssetBundleManager::LoadAssetBundleAsync(const std::string& bundleName,
                                               std::function<void(bool)> callback) {
  SAssetBundleRelationManager* record = TakeOrLoad(bundleName);
  if (callback) callback(record && record->AssetBundleLoader.ResLoader);
}

// The record stays owned by the table, so the pointer must not be kept past an unload of the
// bundle.
const SAssetBundleRelationManager* SAssetBundleManager::FindRelation(const std::string& bundleFile) {
  const auto it = _loadHelper.find(bundleFile);
  return it == _loadHelper.end() ? nullptr : it->second.get();
}

// Null when nothing from the bundle is cached, even if the bundle is open.
const SAssetBundleObjects* SAssetBundleManager::FindBundleRes(const std::string& bundleFile) {
  const auto it = _bundleResHelper.find(bundleFile);
  return it == _bundleResHelper.end() ? nullptr : &it->second;
}

}  // namespace vorn
