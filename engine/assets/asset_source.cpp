/*
 * Routes lookups by resource path to one replaceable source, held in a function-local static that
 * starts out as the resource store. Install swaps that source, and later lookups and CurrentOrigin
 * go to the new one.
 */
#include "engine/assets/asset_source.h"

namespace engine {
namespace {

class StoreSource final : public AssetSource {
 public:
  std::shared_ptr<const Asset> Find(std::string_view path, AssetKind kind) override {
    return ResourceStore::Load(path, kind);
  }
  std::string Origin() const override { return ResourceStore::Root(); }
};

std::shared_ptr<AssetSource>& Installed() {
  static std::shared_ptr<AssetSource> source = std::make_shared<StoreSource>();
  return source;
}

}  // namespace

std::shared_ptr<const Asset> AssetSource::Lookup(std::string_view path, AssetKind kind) {
  // Held for the call: a source may be replaced while it answers.
  const std::shared_ptr<AssetSource> source = Installed();
  return source->Find(path, kind);
}

std::shared_ptr<const Template> AssetSource::LookupTemplate(std::string_view path) {
  // The cast also gives nothing when the source answers with an asset that is not a Template.
  return std::dynamic_pointer_cast<const Template>(Lookup(path, AssetKind::Template));
}

std::string AssetSource::CurrentOrigin() { return Installed()->Origin(); }

void AssetSource::Install(std::shared_ptr<AssetSource> source) {
  Installed() = source ? std::move(source) : std::make_shared<StoreSource>();
}

}  // namespace engine
