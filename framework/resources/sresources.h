#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace vorn {

enum class LoadMode { Resources = 0, Assetbundle = 1 };

// File-name endings of bundles.
struct BundleExtension {
  static constexpr const char* ld = ".ld";    // asset bundles
  static constexpr const char* u3d = ".u3d";  // scene bundles
};

enum class SceneLoadMode { Single, Additive };

using AssetPtr = std::shared_ptr<const engine::Asset>;

// Where assets come from in bundle mode: SAssetBundleManager, unless a test
// installs another.
class IAssetBundleManager {
 public:
  virtual ~IAssetBundleManager() = default;
  virtual AssetPtr LoadAsset(const std::string& bundleName, const std::string& resName) = 0;
  virtual std::vector<AssetPtr> LoadAllAssets(const std::string& bundleName) = 0;
  virtual void LoadSceneAsset(const std::string& bundleName, const std::string& resName,
                              SceneLoadMode mode) = 0;
  virtual bool IsLoadAssetBundle(const std::string& bundleFile) = 0;
  virtual void UnLoadAssetBundleRes(const std::string& bundleName, const std::string& resName) = 0;
  virtual void UnLoadAsset(const std::vector<AssetPtr>& objs) = 0;
  virtual void UnLoadAllAssetBundle() = 0;
};

// Every asset the game loads by resource path goes through here: from the
// built-in resource store, or in bundle mode from asset bundles.
class SResources {
 public:
  static inline LoadMode Mode = LoadMode::Resources;

  static AssetPtr Load(std::string_view resPath);
  template <class T>
  static std::shared_ptr<const T> Load(std::string_view resPath) {
    return std::dynamic_pointer_cast<const T>(Load(resPath));
  }
  static std::vector<AssetPtr> LoadAll(std::string_view resPath);
  template <class T>
  static std::vector<std::shared_ptr<const T>> LoadAll(std::string_view resPath) {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& a : LoadAll(resPath)) {
      if (auto t = std::dynamic_pointer_cast<const T>(a)) out.push_back(std::move(t));
    }
    return out;
  }
  static void LoadScene(std::string_view resPath, SceneLoadMode mode = SceneLoadMode::Single);
  static std::shared_ptr<const engine::ShaderAsset> LoadShader(std::string_view shaderPath);
  static void UnLoadAsset(std::string_view resPath);
  static void UnLoadAsset(const std::vector<AssetPtr>& objs);
  static void UnLoadAllAssetBundle();
  static void GetBundleNameAndResNameByResPath(std::string_view resPath, std::string& bundleName,
                                               std::string& resName);
  static void Debugger(const std::vector<AssetPtr>& arr);

  static IAssetBundleManager& Bundles();
  // nullptr puts SAssetBundleManager back.
  static void InstallBundles(std::shared_ptr<IAssetBundleManager> manager);
};

}  // namespace vorn
