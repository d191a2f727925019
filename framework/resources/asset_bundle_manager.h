#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/singleton.h"
#include "framework/resources/asset_bundle_loader.h"
#include "framework/resources/asset_bundle_manifest.h"
#include "framework/resources/asset_bundle_objects.h"
#include "framework/resources/asset_bundle_relation.h"
#include "framework/resources/sresources.h"

namespace vorn {

// Serves assets from asset bundles: reads the platform's manifest when it is
// created, opens bundles on demand after the bundles they depend on, caches
// every asset it hands out by bundle and lower-cased name, and closes a
// bundle once its last cached asset is released and no loaded bundle needs
// it. Bundle names here are file names ("ui.uimenu.ld") unless an operation
// says it takes a name without its ending. Main thread only; the
// asynchronous loads run as routines on the manager.
class SAssetBundleManager final : public SceneSingleton<SAssetBundleManager> {
 public:
  using AssetCallback = KAssetBundleResLoader::AssetCallback;
  using AssetsCallback = KAssetBundleResLoader::AssetsCallback;

  // The first place bundle files are looked for (downloaded bundles); set
  // on creation to SPathTools::GetAppFilePath() when empty.
  static inline std::string AssetBundlePath;
  // The manifest loaded on creation: the platform folder name.
  std::string ResManifestName;

  void OnCreate() override;
  void OnDestroy() override;

  static void SetAssetBundlePath(const std::string& path);
  // The folder of the bundles shipped with the game, looked in second:
  // SPathTools::GetPlatformStreamingAssetsPathDataPath() until one is set.
  static void SetShippedBundlePath(const std::string& path);
  static std::string GetShippedBundlePath();

  // Reads a manifest once; nothing when it cannot be read (a later call
  // tries again).
  static SAssetBundleManifestLoader* LoadManifestAsset(const std::string& resPath);
  static bool IsManifestLoaded();
  static std::string GetManifestAssetResPath(const std::string& bundleName);
  static bool IsLoadAssetBundle(const std::string& bundleName);
  static SAssetBundleRelationManager* LoadAssetBundle(const std::string& bundleName);
  static void LoadAssetBundleDependences(const std::string& bundleName, const std::string& refName);
  static void AddBundleRes(const std::string& bundleName, const std::vector<AssetPtr>& assets);

  // `bundleName` without its ending: ".ld" is added.
  static AssetPtr LoadAsset(const std::string& bundleName, const std::string& resName);
  template <class T>
  static std::shared_ptr<const T> LoadAsset(const std::string& bundleName, const std::string& resName) {
    return std::dynamic_pointer_cast<const T>(LoadAsset(bundleName, resName));
  }
  // One asset of the bundle file `bundleFile`, an asset or a scene bundle.
  static AssetPtr LoadAssetFromBundleFile(const std::string& bundleFile, const std::string& resName);
  // The file of a bundle name as the manifest lists it: ".ld", else ".u3d".
  static std::string GetBundleFileName(const std::string& bundleName);
  // ".ld" is added unless the name ends with it. A bundle that has handed
  // out assets gives those only.
  static std::vector<AssetPtr> LoadAllAssets(const std::string& bundleName);
  template <class T>
  static std::vector<std::shared_ptr<const T>> LoadAllAssets(const std::string& bundleName) {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& a : LoadAllAssets(bundleName)) {
      if (auto t = std::dynamic_pointer_cast<const T>(a)) out.push_back(std::move(t));
    }
    return out;
  }
  // Opens bundleName + ".u3d" if needed, then loads the scene. Our scenes
  // always replace what is not persistent, so `mode` is not told apart.
  static void LoadSceneAsset(const std::string& bundleName, const std::string& resName, SceneLoadMode mode);

  // The callback gets (asset, 1) at once when the asset is cached, then
  // (nothing, progress) each frame until it is loaded, then (asset, 1).
  // A bundle that cannot be opened answers (nothing, 1) at once.
  static void LoadAssetAnync(const std::string& bundleName, const std::string& resName,
                             AssetCallback callback);
  template <class T>
  static void LoadAssetAnync(const std::string& bundleName, const std::string& resName,
                             std::function<void(std::shared_ptr<const T>, float)> callback) {
    if (!callback) return;
    LoadAssetAnync(bundleName, resName,
                   [callback](AssetPtr a, float p) { callback(std::dynamic_pointer_cast<const T>(a), p); });
  }
  static void LoadAllAssetsAsync(const std::string& bundleName, AssetsCallback callback);

  // Releases the first of `assets` that is cached, and its bundle when that
  // was its last cached asset.
  static void UnLoadAsset(const std::vector<AssetPtr>& assets);
  static void UnLoadAssetBundleRes(const std::string& bundleName, const std::string& resName);
  static void UnLoadBundle(const std::string& bundleName);
  static void UnLoadAllAssetBundle();

  // Opening a bundle is reading its list of entries, so it is done at once:
  // the callback hears whether it opened.
  void LoadAssetBundleAsync(const std::string& bundleName, std::function<void(bool)> callback);

  // What is loaded, for tests and the debugger: nothing when not loaded.
  static const SAssetBundleRelationManager* FindRelation(const std::string& bundleFile);
  static const SAssetBundleObjects* FindBundleRes(const std::string& bundleFile);

 private:
  // Whether this object is the manager (a second copy destroys itself).
  bool _isManager = false;
  std::map<std::string, SAssetBundleManifestLoader*> _manifestHelper;

  static inline std::map<std::string, std::unique_ptr<SAssetBundleManifestLoader>> _manifestDict;
  static inline std::map<std::string, std::unique_ptr<SAssetBundleRelationManager>> _loadHelper;
  static inline std::map<std::string, SAssetBundleObjects> _bundleResHelper;
  static inline std::string _shippedBundlePath;

  static SAssetBundleRelationManager* TakeOrLoad(const std::string& bundleFile);
  static void UseDirectly(SAssetBundleRelationManager& record);
  static void ReleaseDirectUse(const std::string& bundleFile);
  static void UnLoadBundleFile(const std::string& bundleFile);
  static void CloseAll();
};

}  // namespace vorn
