#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/bundle_file.h"
#include "engine/routine/routine.h"
#include "framework/resources/sresources.h"

namespace vorn {

class ILoader {
 public:
  virtual ~ILoader() = default;
  virtual void Debugger() const = 0;
  virtual AssetPtr LoadAsset(const std::string& resName) = 0;
};

// One open bundle. The asynchronous loads are routines for the caller to
// start: they call back with (nothing, progress) each frame until the
// request is done, then with what was loaded and its progress.
class KAssetBundleResLoader final : public ILoader {
 public:
  using AssetCallback = std::function<void(AssetPtr, float)>;
  using AssetsCallback = std::function<void(std::vector<AssetPtr>, float)>;

  KAssetBundleResLoader(std::string bundleName, std::shared_ptr<engine::BundleFile> bundle);

  void Debugger() const override;
  // Nothing, with "res not contain" written, when the bundle has no such
  // asset; an asset that does not parse is reported and gives nothing.
  AssetPtr LoadAsset(const std::string& resName) override;
  std::vector<AssetPtr> LoadAllAssets();
  template <class T>
  std::vector<std::shared_ptr<const T>> LoadAllAssets() {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& a : LoadAllAssets()) {
      if (auto t = std::dynamic_pointer_cast<const T>(a)) out.push_back(std::move(t));
    }
    return out;
  }
  engine::Routine LoadAssetAsync(const std::string& resName, AssetCallback callback);
  engine::Routine LoadAllAssetAsync(AssetsCallback callback);

  // Closes the bundle ("AssetBundle UnLoad " + its name); routines already
  // started finish on their own hold of it.
  void Dispose();
  bool IsOpen() const { return _bundle != nullptr; }
  const std::string& BundleName() const { return _bundleName; }

 private:
  static engine::Routine Run(std::string bundleName, engine::BundleRequest request,
                             std::function<void(const engine::BundleRequest&)> report,
                             std::function<void(const engine::BundleRequest&)> finish);

  std::string _bundleName;
  std::shared_ptr<engine::BundleFile> _bundle;
};

// One bundle file, found in the persistent folder first (downloaded bundles
// replace shipped ones), else in the shipped folder.
class SAssetBundleLoader {
 public:
  // `manifestPath`: the folder of the manifest that lists the bundle, "" for
  // the usual one.
  SAssetBundleLoader(std::string bundleName, const std::string& manifestPath);

  std::string BundleName;
  std::string BundlePersistentDataPath;
  std::string BundleStreamingAssetsDataPath;
  // Present while the bundle is open.
  std::unique_ptr<KAssetBundleResLoader> ResLoader;

  // Opens the file; nothing, with "bundle file is not exist == " + BundleName
  // written, when neither place has a readable bundle.
  std::shared_ptr<engine::BundleFile> LoadAssetBundle();
  void Dispose();
  void Debugger() const;

 private:
  std::shared_ptr<engine::BundleFile> Open(const std::string& path);
};

}  // namespace vorn
