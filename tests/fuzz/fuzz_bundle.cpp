// Bundles come from outside (downloads into the data folder): any bytes read
// as a bundle, and any manifest, must end in assets or reported errors, never
// a crash, and never in an asset or a bundle named outside its folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/bundle_file.h"
#include "engine/assets/bundle_manifest.h"

namespace {

void CheckManifest(const nlohmann::json& root) {
  std::string error;
  const auto manifest = engine::BundleManifest::Parse(root, error);
  if (!manifest) {
    if (error.empty()) __builtin_trap();
    return;
  }
  for (const auto& bundle : manifest->GetAllAssetBundles()) {
    if (!engine::IsPlainBundleName(bundle)) __builtin_trap();
    std::string cycle;
    const auto deps = manifest->GetAllDependencies(bundle, cycle);
    if (!deps) {
      if (cycle.empty()) __builtin_trap();
      continue;
    }
    for (const auto& dep : *deps) {
      if (dep == bundle) __builtin_trap();  // a circle that went unnoticed
    }
  }
}

bool Escapes(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return true;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment == ".." || segment == ".") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto asJson = nlohmann::json::parse(bytes, nullptr, false);
  if (!asJson.is_discarded()) CheckManifest(asJson);

  std::string error;
  const auto bundle = engine::BundleFile::FromBytes(bytes, "fuzz.ld", error);
  if (!bundle) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& name : bundle->AssetNames()) {
    std::string why;
    const auto asset = bundle->Load(name, why);
    if (!asset) {
      if (why.empty()) __builtin_trap();  // listed, yet neither loaded nor explained
      continue;
    }
    if (Escapes(asset->path())) __builtin_trap();
    if (const auto* encoded = dynamic_cast<const engine::EncodedAsset*>(asset.get())) {
      const auto data = encoded->Bytes();  // read now, as the renderer would
      if (data && data->size() > engine::BundleFile::kMaxBundleEntry) __builtin_trap();
    }
    if (const auto* manifest = dynamic_cast<const engine::Template*>(asset.get()))
      CheckManifest(manifest->root());
  }
  return 0;
}
