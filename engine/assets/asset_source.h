#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/resource_store.h"

namespace engine {

// Where the engine finds what content names by resource path: a nested
// template, a picture, a shader, a scene. By default that is the resource
// store; a game that serves its content from elsewhere (asset bundles)
// installs a source of its own, so that what a template names comes from the
// same place as the template. Main thread only.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // Nothing when there is no such asset of that kind.
  virtual std::shared_ptr<const Asset> Find(std::string_view path, AssetKind kind) = 0;
  // Names the content served, so that caches of what is made from assets
  // (compiled shaders) tell one source from another.
  virtual std::string Origin() const = 0;

  static std::shared_ptr<const Asset> Lookup(std::string_view path, AssetKind kind = AssetKind::Any);
  static std::shared_ptr<const Template> LookupTemplate(std::string_view path);
  static std::string CurrentOrigin();
  // nullptr puts the resource store back.
  static void Install(std::shared_ptr<AssetSource> source);
};

}  // namespace engine
