/*
 * Sends each load by resource path to the built-in store or to asset bundles, depending on Mode.
 * In bundle mode a path is first split into bundle and asset name, then passed to the installed
 * IAssetBundleManager, which by default forwards to the static operations of SAssetBundleManager.
 * Unloading goes to that manager whatever the mode, so bundle assets can still be released after a
 * switch back to the built-in store.
 */
#include "framework/resources/sresources.h"

#include <algorithm>

#include "engine/assets/asset_source.h"
#include "engine/assets/resource_store.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "framework/core/log.h"
#include "framework/resources/asset_bundle_manager.h"
#include "framework/resources/bundle_names.h"

namespace vorn {
namespace {

// The bundle manager's static operations behind the seam.
class ManagerRoute final : public IAssetBundleManager {
 public:
  AssetPtr LoadAsset(const std::string& bundle, const std::string& res) override {
    return SAssetBundleManager::LoadAsset(bundle, res);
  }
  std::vector<AssetPtr> LoadAllAssets(const std::string& bundle) override {
    return SAssetBundleManager::LoadAllAssets(bundle);
  }
  void LoadSceneAsset(const std::string& bundle, const std::string& res, SceneLoadMode mode) override {
    SAssetBundleManager::LoadSceneAsset(bundle, res, mode);
  }
  bool IsLoadAssetBundle(const std::string& file) override {
    return SAssetBundleManager::IsLoadAssetBundle(file);
  }
  void UnLoadAssetBundleRes(const std::string& bundle, const std::string& res) override {
    SAssetBundleManager::UnLoadAssetBundleRes(bundle, res);
  }
  void UnLoadAsset(const std::vector<AssetPtr>& objs) override { SAssetBundleManager::UnLoadAsset(objs); }
  void UnLoadAllAssetBundle() override { SAssetBundleManager::UnLoadAllAssetBundle(); }
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
// Returned by reference so that InstallBundles can replace it.
std::shared_ptr<IAssetBundleManager>& Installed() {
  static std::shared_ptr<IAssetBundleManager> manager = std::make_shared<ManagerRoute>();
  return manager;
}

}  // namespace

// The reference is good only until the next InstallBundles, which may destroy the manager behind
// it.
IAssetBundleManager& SResources::Bundles() { return *Installed(); }

void SResources::InstallBundles(std::shared_ptr<IAssetBundleManager> manager) {
  Installed() = manager ? std::move(manager) : std::make_shared<ManagerRoute>();
}

// Everything before the last slash becomes the bundle, with dots for slashes: "UI/UIMenu/Panel"
// gives bundle "ui.uimenu" and asset "panel". Without a slash the bundle is empty and the whole
// lower-cased path is the asset. Neither name carries a file ending.
void SResources::GetBundleNameAndResNameByResPath(std::string_view resPath, std::string& bundleName,
                                                  std::string& resName) {
  const std::string lower = LowerName(resPath);
  const size_t slash = lower.rfind('/');
  if (slash == std::string::npos) {
    bundleName.clear();
    resName = lower;
    return;
  }
  resName = lower.substr(slash + 1);
  bundleName = lower.substr(0, slash);
  std::replace(bundleName.begin(), bundleName.end(), '/', '.');
}

AssetPtr SResources::Load(std::string_view resPath) {
  switch (Mode) {
    case LoadMode::Resources:
      return engine::ResourceStore::Load(resPath);
    case LoadMode::Assetbundle: {
      if (resPath.empty()) {
        Log::Error("SResources Load Method resPath Is Null...");
        return nullptr;
      }
      std::string bundle, res;
      GetBundleNameAndResNameByResPath(resPath, bundle, res);
      return Bundles().LoadAsset(bundle, res);
    }
  }
  return nullptr;
}

std::vector<AssetPtr> SResources::LoadAll(std::string_view resPath) {
  switch (Mode) {
    case LoadMode::Resources:
      return engine::ResourceStore::LoadAll(resPath);
    case LoadMode::Assetbundle: {
      if (resPath.empty()) {
        Log::Error("SResources LoadAll Method resPath Is Null...");
        return {};
      }
      std::string bundle, res;
      GetBundleNameAndResNameByResPath(resPath, bundle, res);
      // The last segment only marks where the bundle name ends: "ui/uimenu/x" loads all of
      // "ui.uimenu", while "ui/uimenu" would load all of "ui".
      return Bundles().LoadAllAssets(bundle);
    }
  }
  return {};
}

void SResources::LoadScene(std::string_view resPath, SceneLoadMode mode) {
  std::string bundle, res;
  GetBundleNameAndResNameByResPath(resPath, bundle, res);
  if (Mode == LoadMode::Resources) {
    // Our scenes replace everything that is not persistent; there is no additive load.
    (void)mode;
    // Only the last segment, in lower case, names the scene here: "Scenes/Level1" loads "level1".
    engine::World::Current().LoadScene(res);
    return;
  }
  Bundles().LoadSceneAsset(bundle, res, mode);
}

// On Android and iOS the shader follows Mode through Load, and an asset of another type comes back
// as null. Elsewhere the installed asset source is asked, and the unchecked static cast rests on
// having requested the Shader kind.
std::shared_ptr<const engine::ShaderAsset> SResources::LoadShader(std::string_view shaderPath) {
  const auto platform = engine::Platform::Current();
  if (platform == engine::PlatformKind::Android || platform == engine::PlatformKind::IOS) {
    return Load<engine::ShaderAsset>("Shader/" + std::string(shaderPath));
  }
  // The engine keeps its shaders by name under "Shaders/".
  return std::static_pointer_cast<const engine::ShaderAsset>(
      engine::AssetSource::Lookup("Shaders/" + std::string(shaderPath), engine::AssetKind::Shader));
}

void SResources::UnLoadAsset(std::string_view resPath) {
  if (resPath.empty()) return;
  std::string bundle, res;
  GetBundleNameAndResNameByResPath(resPath, bundle, res);
  // IsLoadAssetBundle takes a file name and so needs the ending, while UnLoadAssetBundleRes takes
  // the name without it.
  if (!bundle.empty() && Bundles().IsLoadAssetBundle(bundle + BundleExtension::ld)) {
    Bundles().UnLoadAssetBundleRes(bundle, res);
  }
}

void SResources::UnLoadAsset(const std::vector<AssetPtr>& objs) {
  if (!objs.empty()) Bundles().UnLoadAsset(objs);
}

void SResources::UnLoadAllAssetBundle() { Bundles().UnLoadAllAssetBundle(); }

void SResources::Debugger(const std::vector<AssetPtr>& arr) {
  for (const auto& a : arr) Log::Debug("obj: ", a ? a->path() : std::string("null"));
}

}  // namespace vorn
