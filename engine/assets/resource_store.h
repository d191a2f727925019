#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

enum class AssetKind { Template, Text, Texture, AudioClip, Shader, Any };

// The built-in resources of the game: the files under assets/, addressed by
// resource path. Templates are *.json, text assets *.txt and *.csv, textures
// *.png, sounds *.wav and *.ogg, shaders *.glsl. Loaded assets are shared
// and cached. Main thread only.
class ResourceStore {
 public:
  // The folder (default: $SINKHOLE_ASSETS, else the source tree's assets/).
  static void SetRoot(const std::string& folder);
  static const std::string& Root();

  // Nothing when there is no such asset (of that kind). A template file that
  // is not valid JSON throws TemplateError naming the file.
  static std::shared_ptr<const Asset> Load(std::string_view path, AssetKind kind = AssetKind::Any);
  static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  static std::shared_ptr<const TextAsset> LoadText(std::string_view path);
  // Every asset below the folder (subfolders too), in path order.
  static std::vector<std::shared_ptr<const Asset>> LoadAll(std::string_view folder, AssetKind kind = AssetKind::Any);
  static bool Exists(std::string_view path, AssetKind kind = AssetKind::Any);
  // Resource paths of every asset of a kind, for content checks.
  static std::vector<std::string> Paths(AssetKind kind);

  // The kind of a file by its ending ("x.json" is a template); nothing for
  // files the store does not read.
  static std::optional<AssetKind> KindOfFile(std::string_view fileName);
  // The kind an asset was loaded as.
  static AssetKind KindOf(const Asset& asset);
  // The asset that Load makes of a file, made from the file's bytes instead
  // (asset bundles hold files, not folders); `file` says where they came
  // from. A template that is not a JSON object throws TemplateError.
  static std::shared_ptr<const Asset> FromBytes(const std::string& path, const std::string& file,
                                                AssetKind kind, std::string bytes);

  // Forget cached assets and the file index (after content changed on disk).
  static void Reload();

 private:
  struct Entry {
    AssetKind kind;
    std::string file;
  };
  static std::multimap<std::string, Entry, std::less<>>& Index();
  static std::map<std::string, std::shared_ptr<const Asset>, std::less<>>& Cache();
  static void BuildIndex();
  static std::shared_ptr<const Asset> Make(const std::string& path, const Entry& e);
};

}  // namespace engine
