/*
 * Finds a bundle on disk and serves the assets in it, either at once or spread over frames.
 * SAssetBundleLoader works out two candidate paths when it is built; LoadAssetBundle opens what is
 * there, lays the shipped copy under the downloaded one and wraps the result in a
 * KAssetBundleResLoader. That object shares ownership of the open bundle with the caller of
 * LoadAssetBundle and with requests in flight, so Dispose gives up only its own hold.
 */
#include "framework/resources/asset_bundle_loader.h"

#include "engine/platform/data_folder.h"
#include "framework/core/log.h"
#include "framework/resources/asset_bundle_manager.h"
#include "framework/resources/bundle_names.h"

namespace vorn {
namespace {

// Also called when a single asset of an open bundle fails to load, so the first line in the log
// does not prove that the file is missing.
void ReportUnreadable(const std::string& bundleName, const std::string& error) {
  Log::Error("bundle file is not exist == ", bundleName);
  Log::Error(error);
}

// An empty manifestPath adds no extra slash: "data", "" and "ui.ld" give "data/ui.ld", while
// "data", "pc" and "ui.ld" give "data/pc/ui.ld".
std::string Join(const std::string& folder, const std::string& manifestPath, const std::string& bundle) {
  return folder + "/" + (manifestPath.empty() ? "" : manifestPath + "/") + bundle;
}

}  // namespace

KAssetBundleResLoader::KAssetBundleResLoader(std::string bundleName,
                                             std::shared_ptr<engine::BundleFile> bundle)
    : _bundleName(std::move(bundleName)), _bundle(std::move(bundle)) {}

void KAssetBundleResLoader::Debugger() const {
  if (!_bundle) {
    Log::Debug("KAssetBundleResLoader ", _bundleName, ": closed");
    return;
  }
  for (const auto& name : _bundle->AssetNames())
    Log::Debug("KAssetBundleResLoader ", _bundleName, ": ", name);
}

AssetPtr KAssetBundleResLoader::LoadAsset(const std::string& resName) {
  if (!_bundle || !_bundle->Contains(resName)) {
    Log::Warning("res not contain ", resName, " in ", _bundleName);
    return nullptr;
  }
  std::string error;
  AssetPtr asset = _bundle->Load(resName, error);
  if (!asset) ReportUnreadable(_bundleName, error);
  return asset;
}

std::vector<AssetPtr> KAssetBundleResLoader::LoadAllAssets() {
  std::vector<AssetPtr> out;
  if (!_bundle) return out;
  for (const auto& name : _bundle->AssetNames()) {
    std::string error;
    // An unreadable asset is reported and skipped, so three names with one failure give two
    // assets.
    if (auto asset = _bundle->Load(name, error)) {
      out.push_back(std::move(asset));
    } else {
      ReportUnreadable(_bundleName, error);
    }
  }
  return out;
}

// Static, with its parameters taken by value, so the suspended routine never touches the loader,
// which may be disposed or destroyed meanwhile. A request that is already done skips the reports
// and goes straight to finish.
engine::Routine KAssetBundleResLoader::Run(std::string bundleName, engine::BundleRequest request,
                                           std::function<void(const engine::BundleRequest&)> report,
                                           std::function<void(const engine::BundleRequest&)> finish) {
  while (!request.IsDone()) {
    report(request);
    co_await engine::NextFrame{};
    request.Step();
  }
  for (const auto& error : request.errors()) ReportUnreadable(bundleName, error);
  finish(request);
}

// Not a coroutine itself: the name check and the copy of _bundle happen during the call, so
// resName need not outlive it.
engine::Routine KAssetBundleResLoader::LoadAssetAsync(const std::string& resName, AssetCallback callback) {
  if (!_bundle || !_bundle->Contains(resName)) Log::Warning("res not contain ", resName, " in ", _bundleName);
  auto report = [callback](const engine::BundleRequest& r) { callback(nullptr, r.progress()); };
  auto finish = [callback](const engine::BundleRequest& r) {
    // A failed load leaves the list empty, and front() on an empty vector is undefined.
    callback(r.assets().empty() ? nullptr : r.assets().front(), r.progress());
  };
  return Run(_bundleName, engine::BundleRequest(_bundle, {LowerName(resName)}), report, finish);
}

engine::Routine KAssetBundleResLoader::LoadAllAssetAsync(AssetsCallback callback) {
  auto report = [callback](const engine::BundleRequest& r) { callback({}, r.progress()); };
  auto finish = [callback](const engine::BundleRequest& r) { callback(r.assets(), r.progress()); };
  return Run(_bundleName,
             engine::BundleRequest(_bundle, _bundle ? _bundle->AssetNames() : std::vector<std::string>{}),
             report, finish);
}

void KAssetBundleResLoader::Dispose() {
  if (!_bundle) return;
  Log::Critical("AssetBundle UnLoad ", _bundleName);
  _bundle.reset();
}

// BundleName is declared before the two paths and so is initialised first; they must read the
// member, as the parameter has been moved from.
SAssetBundleLoader::SAssetBundleLoader(std::string bundleName, const std::string& manifestPath)
    : BundleName(std::move(bundleName)),
      BundlePersistentDataPath(Join(SAssetBundleManager::AssetBundlePath, manifestPath, BundleName)),
      BundleStreamingAssetsDataPath(
          Join(SAssetBundleManager::GetShippedBundlePath(), manifestPath, BundleName)) {}

std::shared_ptr<engine::BundleFile> SAssetBundleLoader::Open(const std::string& path) {
  Log::Critical("AassetBundle File Load : ", path);
  std::string error;
  auto bundle = engine::BundleFile::Open(path, error);
  if (!bundle) {
    ReportUnreadable(BundleName, error);
    return nullptr;
  }
  // Refused entries are only logged; the bundle is still returned.
  for (const auto& refused : bundle->refused()) Log::Error(BundleName, ": refused entry ", refused);
  return bundle;
}

std::shared_ptr<engine::BundleFile> SAssetBundleLoader::LoadAssetBundle() {
  std::shared_ptr<engine::BundleFile> bundle;
  // A downloaded bundle must not hide the shipped one: not when it does not
  // open, nor the assets it lacks or cannot read.
  if (engine::FileExists(BundlePersistentDataPath)) bundle = Open(BundlePersistentDataPath);
  if (!bundle) {
    // Opened without an existence check, so that a bundle found in neither folder gets reported.
    bundle = Open(BundleStreamingAssetsDataPath);
  } else if (engine::FileExists(BundleStreamingAssetsDataPath)) {
    if (auto shipped = Open(BundleStreamingAssetsDataPath)) bundle->LayOver(std::move(shipped));
  }
  if (!bundle) return nullptr;
  ResLoader = std::make_unique<KAssetBundleResLoader>(BundleName, bundle);
  return bundle;
}

void SAssetBundleLoader::Dispose() {
  // Resetting the pointer alone would close the bundle without the unload line in the log.
  if (ResLoader) ResLoader->Dispose();
  ResLoader.reset();
}

void SAssetBundleLoader::Debugger() const {
  Log::Debug("SAssetBundleLoader ", BundleName, ": ", BundlePersistentDataPath, " | ",
             BundleStreamingAssetsDataPath, ResLoader ? " (open)" : " (closed)");
  if (ResLoader) ResLoader->Debugger();
}

}  // namespace vorn
