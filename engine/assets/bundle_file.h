#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/resource_store.h"

namespace engine {

// One asset bundle: a zip file whose entries are assets named by resource
// path and file ending ("UI/UIMenu/UiMenuPanel.json" holds the template
// "UI/UIMenu/UiMenuPanel"). Its assets are found by name, the path's last
// segment lower-cased; of two entries with one name the first wins. Loading
// an asset gives what the resource store gives for the same file.
//
// Bundles come from outside (downloads), so an entry whose name would leave
// the bundle (absolute, "..", a backslash) is refused, and one larger than
// kMaxBundleEntry is not read; entries the store would not read are ignored. Main thread
// only; the archive stays open while the BundleFile lives.
class BundleFile : public std::enable_shared_from_this<BundleFile> {
 public:
  static constexpr size_t kMaxBundleEntry = size_t{64} << 20;
  // Bundle files up to this size are read into memory when opened.
  static constexpr uintmax_t kReadWhole = uintmax_t{128} << 10;

  // Nothing, with `error` saying why, when the file is not a readable zip.
  static std::shared_ptr<BundleFile> Open(const std::string& file, std::string& error);
  // The same from bytes in memory; `label` stands for the file in messages.
  static std::shared_ptr<BundleFile> FromBytes(std::string bytes, const std::string& label,
                                               std::string& error);

  struct Archive;
  // Only Open and FromBytes make bundles (the key is theirs).
  class Key {
    friend class BundleFile;
    Key() = default;
  };
  BundleFile(Key, std::string file, std::unique_ptr<Archive> archive);
  ~BundleFile();
  BundleFile(const BundleFile&) = delete;
  BundleFile& operator=(const BundleFile&) = delete;

  const std::string& file() const { return file_; }
  // A downloaded bundle is laid over the shipped one of its name: an asset
  // it lacks, or cannot read, still comes from the shipped one.
  void LayOver(std::shared_ptr<BundleFile> below) { below_ = std::move(below); }
  // The asset names, in entry order, then those only the bundle below has.
  std::vector<std::string> AssetNames() const;
  bool Contains(std::string_view assetName) const;
  // Entry names that were refused, with the reason, for the log.
  const std::vector<std::string>& refused() const { return refused_; }

  // Nothing when there is no such asset (`error` stays empty) or when its
  // entry cannot be read or does not parse (`error` says why). Pictures and
  // sounds are read when their bytes are asked for, as from the store; they
  // keep the bundle's file open while they live.
  std::shared_ptr<const Asset> Load(std::string_view assetName, std::string& error);

 private:
  struct Entry {
    std::string name;  // lower-cased asset name
    std::string path;  // resource path as stored
    std::string entryName;
    AssetKind kind;
    uint64_t index;
  };
  bool Index(std::string& error);
  const Entry* Find(std::string_view assetName) const;
  std::shared_ptr<const Asset> LoadOwn(const Entry& e, std::string& error);
  std::optional<std::string> Read(const Entry& e, std::string& error);

  std::string file_;
  std::unique_ptr<Archive> archive_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byName_;  // into entries_
  std::vector<std::string> refused_;
  std::shared_ptr<BundleFile> below_;
};

// Loading from a bundle spread over frames, for the asynchronous loads: a
// request with anything to load is not finished when made, and each Step
// loads a few more of its assets. It keeps its bundle open while it lives.
class BundleRequest {
 public:
  static constexpr size_t kAssetsPerStep = 8;

  // The assets of `names` that the bundle holds; the others are left out.
  BundleRequest(std::shared_ptr<BundleFile> bundle, std::vector<std::string> names);

  bool IsDone() const { return next_ >= names_.size(); }
  // 0 when made, 1 when done.
  float progress() const;
  void Step();
  const std::vector<std::shared_ptr<const Asset>>& assets() const { return assets_; }
  // The entries that could not be read or parsed.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::shared_ptr<BundleFile> bundle_;
  std::vector<std::string> names_;
  size_t next_ = 0;
  std::vector<std::shared_ptr<const Asset>> assets_;
  std::vector<std::string> errors_;
};

}  // namespace engine
