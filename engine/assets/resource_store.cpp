/*
 * Turns resource paths into loaded assets. The first lookup walks the root folder and indexes
 * files of known kinds under their path relative to the root, without the ending. A load then goes
 * from the cache to the index to Make, and a result that is not null is cached. The root, index,
 * cache and flag are function-local statics shared by all callers without a lock. A new root makes
 * the other three stale, so SetRoot ends in Reload.
 */
#include "engine/assets/resource_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/template_error.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string& RootFolder() {
  static std::string root;
  return root;
}
bool& Indexed() {
  static bool indexed = false;
  return indexed;
}
// The kind is part of the key because files of different kinds can share a path: "Hole" as a
// template gives "Hole#0", as a texture "Hole#2".
std::string CacheKey(std::string_view path, AssetKind kind) {
  return std::string(path) + "#" + std::to_string(static_cast<int>(kind));
}
}  // namespace

std::string Asset::name() const {
  const size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// A source, when set, wins over the file. Without one, each call reads the file again and hands
// the text to the caller; null means it could not be read.
std::shared_ptr<const std::string> EncodedAsset::Bytes() const {
  if (source_) return source_();
  auto read = ReadText(file());
  return read ? std::make_shared<const std::string>(std::move(*read)) : nullptr;
}

std::optional<AssetKind> ResourceStore::KindOfFile(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  const size_t slash = fileName.rfind('/');
  // A dot counts only inside the last path part and not as its first character. "a.b/c" (dot 1,
  // slash 3) and "a/.png" (dot 2, slash 1) have no kind; "a/b.png" (dot 3, slash 1) goes on to the
  // comparisons, which are case-sensitive.
  if (dot == std::string_view::npos || dot == 0 || (slash != std::string_view::npos && dot <= slash + 1)) {
    return std::nullopt;
  }
  const std::string_view ext = fileName.substr(dot);
  if (ext == ".json") return AssetKind::Template;
  if (ext == ".txt" || ext == ".csv") return AssetKind::Text;
  if (ext == ".png") return AssetKind::Texture;
  if (ext == ".wav" || ext == ".ogg") return AssetKind::AudioClip;
  if (ext == ".glsl") return AssetKind::Shader;
  return std::nullopt;
}

AssetKind ResourceStore::KindOf(const Asset& asset) {
  if (dynamic_cast<const Template*>(&asset)) return AssetKind::Template;
  if (dynamic_cast<const TextAsset*>(&asset)) return AssetKind::Text;
  if (dynamic_cast<const TextureAsset*>(&asset)) return AssetKind::Texture;
  if (dynamic_cast<const AudioClipAsset*>(&asset)) return AssetKind::AudioClip;
  if (dynamic_cast<const ShaderAsset*>(&asset)) return AssetKind::Shader;
  return AssetKind::Any;
}

std::shared_ptr<const Asset> ResourceStore::FromBytes(const std::string& path, const std::string& file,
                                                      AssetKind kind, std::string bytes) {
  switch (kind) {
    case AssetKind::Template: {
      // With exceptions switched off, the parser returns a discarded value on bad JSON, so both
      // faults end in the one TemplateError that names the file.
      nlohmann::json root = nlohmann::json::parse(bytes, nullptr, false);
      if (root.is_discarded() || !root.is_object()) {
        throw TemplateError(path + ": " + file + " is not a JSON object");
      }
      return std::make_shared<Template>(path, file, std::move(root));
    }
    case AssetKind::Text:
      return std::make_shared<TextAsset>(path, file, std::move(bytes));
    case AssetKind::Shader:
      return std::make_shared<ShaderAsset>(path, file, std::move(bytes));
    case AssetKind::Texture:
    case AssetKind::AudioClip: {
      // The lambda shares ownership of the bytes, so they live as long as any copy of the source
      // and are not duplicated when it is called.
      auto held = std::make_shared<const std::string>(std::move(bytes));
      auto source = [held] { return held; };
      if (kind == AssetKind::Texture) return std::make_shared<TextureAsset>(path, file, source);
      return std::make_shared<AudioClipAsset>(path, file, source);
    }
    case AssetKind::Any:
      break;
  }
  return nullptr;
}

void ResourceStore::SetRoot(const std::string& folder) {
  RootFolder() = folder;
  Reload();
}

const std::string& ResourceStore::Root() {
  std::string& root = RootFolder();
  // The default is worked out on first use and then kept, so a later change of the environment
  // variable has no effect. An unset or empty variable falls back to the compiled-in folder.
  if (root.empty()) {
    const char* env = std::getenv("SINKHOLE_ASSETS");
    root = env && *env ? env : SINKHOLE_ASSET_DIR;
  }
  return root;
}

// A multimap, since files that differ only in their ending share a path. The transparent
// comparison lets a string_view be looked up without building a string.
std::multimap<std::string, ResourceStore::Entry, std::less<>>& ResourceStore::Index() {
  static std::multimap<std::string, Entry, std::less<>> index;
  return index;
}

std::map<std::string, std::shared_ptr<const Asset>, std::less<>>& ResourceStore::Cache() {
  static std::map<std::string, std::shared_ptr<const Asset>, std::less<>> cache;
  return cache;
}

// Assets already handed out stay alive through their shared pointers; the next lookup builds a
// fresh index.
void ResourceStore::Reload() {
  Index().clear();
  Cache().clear();
  Indexed() = false;
}

void ResourceStore::BuildIndex() {
  if (Indexed()) return;
  // Set before the walk, so a missing folder leaves an empty index that is not tried again until
  // Reload.
  Indexed() = true;
  const fs::path root = Root();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    const auto kind = KindOfFile(it->path().filename().string());
    if (!kind) continue;
    // The iterator's paths start with the root: cut it off rather than ask
    // the file system for canonical paths of both.
    fs::path rel = it->path().lexically_relative(root);
    // Only the last ending goes. With root "assets", "assets/Prefabs/Hole.json" is indexed as
    // "Prefabs/Hole"; generic_string keeps forward slashes on every platform.
    rel.replace_extension();
    Index().emplace(rel.generic_string(), Entry{*kind, it->path().string()});
  }
}

std::shared_ptr<const Asset> ResourceStore::Make(const std::string& path, const Entry& e) {
  // Pictures and sounds stay in their files until the renderer or the audio
  // device decodes them.
  if (e.kind == AssetKind::Texture) return std::make_shared<TextureAsset>(path, e.file);
  if (e.kind == AssetKind::AudioClip) return std::make_shared<AudioClipAsset>(path, e.file);
  auto text = ReadText(e.file);
  return text ? FromBytes(path, e.file, e.kind, std::move(*text)) : nullptr;
}

std::shared_ptr<const Asset> ResourceStore::Load(std::string_view path, AssetKind kind) {
  BuildIndex();
  const std::string key = CacheKey(path, kind);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  auto [first, last] = Index().equal_range(path);
  for (auto it = first; it != last; ++it) {
    // Any takes the first entry under the path, in the order the files were indexed.
    if (kind != AssetKind::Any && it->second.kind != kind) continue;
    auto asset = Make(it->first, it->second);
    // A failed read is not cached, so the next Load tries the file again. It also ends the search:
    // later entries under the same path are not tried.
    if (asset) Cache().emplace(key, asset);
    return asset;
  }
  return nullptr;
}

std::shared_ptr<const Template> ResourceStore::LoadTemplate(std::string_view path) {
  // The static cast relies on Load honouring the kind: for a Template entry, Make yields either a
  // Template or null.
  return std::static_pointer_cast<const Template>(Load(path, AssetKind::Template));
}

std::shared_ptr<const TextAsset> ResourceStore::LoadText(std::string_view path) {
  return std::static_pointer_cast<const TextAsset>(Load(path, AssetKind::Text));
}

bool ResourceStore::Exists(std::string_view path, AssetKind kind) {
  BuildIndex();
  auto [first, last] = Index().equal_range(path);
  for (auto it = first; it != last; ++it) {
    if (kind == AssetKind::Any || it->second.kind == kind) return true;
  }
  return false;
}

std::vector<std::shared_ptr<const Asset>> ResourceStore::LoadAll(std::string_view folder, AssetKind kind) {
  BuildIndex();
  std::string prefix(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // The closing slash keeps "Prefabs" from matching "PrefabsOld/Hole". An empty folder leaves an
  // empty prefix, which matches every path.
  if (!prefix.empty()) prefix += '/';
  std::vector<std::string> paths;
  for (const auto& [path, entry] : Index()) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    if (kind != AssetKind::Any && entry.kind != kind) continue;
    // The index is sorted, so equal paths are neighbours and comparing with the last one is enough
    // to list each path once.
    if (paths.empty() || paths.back() != path) paths.push_back(path);
  }
  std::vector<std::shared_ptr<const Asset>> out;
  for (const auto& p : paths) {
    if (auto a = Load(p, kind)) out.push_back(std::move(a));
  }
  return out;
}

std::vector<std::string> ResourceStore::Paths(AssetKind kind) {
  BuildIndex();
  std::vector<std::string> out;
  for (const auto& [path, entry] : Index()) {
    if (kind == AssetKind::Any || entry.kind == kind) out.push_back(path);
  }
  return out;
}

}  // namespace engine
