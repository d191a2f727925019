#include "framework/resources/sresources.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/resource_store.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "framework/core/log.h"

namespace vorn {
namespace {

class NoBundles final : public IAssetBundleManager {
 public:
  AssetPtr LoadAsset(const std::string&, const std::string&) override {
    Missing();
    return nullptr;
  }
  std::vector<AssetPtr> LoadAllAssets(const std::string&) override {
    Missing();
    return {};
  }
  void LoadSceneAsset(const std::string&, const std::string&, SceneLoadMode) override { Missing(); }
  bool IsLoadAssetBundle(const std::string&) override { return false; }
  void UnLoadAssetBundleRes(const std::string&, const std::string&) override {}
  void UnLoadAsset(const std::vector<AssetPtr>&) override {}
  void UnLoadAllAssetBundle() override {}

 private:
  void Missing() {
    if (said_) return;
    said_ = true;
    Log::Warning("SResources: no asset bundle manager is installed; bundle loads give nothing");
  }
  bool said_ = false;
};

std::shared_ptr<IAssetBundleManager>& Installed() {
  static std::shared_ptr<IAssetBundleManager> manager = std::make_shared<NoBundles>();
  return manager;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

IAssetBundleManager& SAssetBundleManager::Get() { return *Installed(); }

void SAssetBundleManager::Install(std::shared_ptr<IAssetBundleManager> manager) {
  Installed() = manager ? std::move(manager) : std::make_shared<NoBundles>();
}

void SResources::GetBundleNameAndResNameByResPath(std::string_view resPath, std::string& bundleName,
                                                  std::string& resName) {
  const std::string lower = Lower(resPath);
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
      return SAssetBundleManager::Get().LoadAsset(bundle, res);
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
      return SAssetBundleManager::Get().LoadAllAssets(bundle);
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
    engine::World::Current().LoadScene(res);
    return;
  }
  SAssetBundleManager::Get().LoadSceneAsset(bundle, res, mode);
}

std::shared_ptr<const engine::ShaderAsset> SResources::LoadShader(std::string_view shaderPath) {
  const auto platform = engine::Platform::Current();
  if (platform == engine::PlatformKind::Android || platform == engine::PlatformKind::IOS) {
    return Load<engine::ShaderAsset>("Shader/" + std::string(shaderPath));
  }
  // The engine keeps its shaders by name under "Shaders/".
  return std::static_pointer_cast<const engine::ShaderAsset>(
      engine::ResourceStore::Load("Shaders/" + std::string(shaderPath), engine::AssetKind::Shader));
}

void SResources::UnLoadAsset(std::string_view resPath) {
  if (resPath.empty()) return;
  std::string bundle, res;
  GetBundleNameAndResNameByResPath(resPath, bundle, res);
  if (!bundle.empty() && SAssetBundleManager::Get().IsLoadAssetBundle(bundle + BundleExtension::ld)) {
    SAssetBundleManager::Get().UnLoadAssetBundleRes(bundle, res);
  }
}

void SResources::UnLoadAsset(const std::vector<AssetPtr>& objs) {
  if (!objs.empty()) SAssetBundleManager::Get().UnLoadAsset(objs);
}

void SResources::UnLoadAllAssetBundle() { SAssetBundleManager::Get().UnLoadAllAssetBundle(); }

void SResources::Debugger(const std::vector<AssetPtr>& arr) {
  for (const auto& a : arr) Log::Debug("obj: ", a ? a->path() : std::string("null"));
}

}  // namespace vorn
