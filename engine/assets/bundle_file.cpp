/*
 * Opens a zip from disk or memory, indexes its entries by lower-cased asset name and turns them
 * into assets on request. Open passes small files to FromBytes and larger ones to libzip by
 * descriptor; both routes end in Index, which fills the lookup behind Load, Contains and
 * AssetNames. Load tries the bundle's own entry, then the bundle laid below. Textures and sounds
 * are read later through a callback that shares ownership of the bundle. BundleRequest calls Load
 * in small batches.
 */
#include "engine/assets/bundle_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/assets/template_error.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string ZipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// Why an entry name would reach outside the bundle, or nothing when it stays inside.
std::string Unsafe(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.front() == '/') return "an absolute name";
  if (name.find('\\') != std::string_view::npos) return "a backslash";
  if (name.find(':') != std::string_view::npos) return "a drive or stream name";
  if (name.find('\0') != std::string_view::npos) return "a NUL character";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (segment == "..") return "a \"..\" segment";
    if (segment == ".") return "a \".\" segment";
    // An empty last segment passes, so folder entries do: "UI/" gives "UI", then an empty piece
    // that ends at the name's end. "a//b" is refused because its empty piece ends at 2 while the
    // name is 4 long.
    if (segment.empty() && end != name.size()) return "an empty segment";
    start = end + 1;
  }
  return {};
}

// A file descriptor that closes itself unless handed on.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// One read of the whole file into a buffer of its size.
std::optional<std::string> ReadWhole(int fd, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.data() + got, size - got);
    // A read may return less than asked, hence the loop; 0 before `size` bytes means the file
    // ended early and counts as a failure, so a partial buffer is not returned.
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return bytes;
}

}  // namespace

struct BundleFile::Archive {
  std::string bytes;  // what an archive opened from memory reads
  zip_t* zip = nullptr;
  Archive() = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

BundleFile::BundleFile(Key, std::string file, std::unique_ptr<Archive> archive)
    : file_(std::move(file)), archive_(std::move(archive)) {}

BundleFile::~BundleFile() = default;

std::shared_ptr<BundleFile> BundleFile::Open(const std::string& file, std::string& error) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    error = file + ": " + std::strerror(errno);
    return nullptr;
  }
  // libzip takes an empty file for an empty archive; a bundle is never empty.
  if (st.st_size == 0) {
    error = file + ": an empty file is not a zip";
    return nullptr;
  }
  // Read whole, a bundle costs one read instead of a few system calls for
  // every asset loaded from it; only large ones are read as needed.
  if (static_cast<uintmax_t>(st.st_size) <= kReadWhole) {
    auto bytes = ReadWhole(fd.get(), static_cast<size_t>(st.st_size));
    if (!bytes) {
      error = file + ": cannot be read";
      return nullptr;
    }
    return FromBytes(std::move(*bytes), file, error);
  }
  auto archive = std::make_unique<Archive>();
  int code = 0;
  // On failure libzip leaves the descriptor with the caller and `fd` closes it on return; after
  // success it must be released, or it would be closed twice.
  archive->zip = zip_fdopen(fd.get(), ZIP_RDONLY, &code);
  if (!archive->zip) {
    error = file + ": " + ZipError(code);
    return nullptr;
  }
  fd.release();  // the archive closes it
  auto bundle = std::make_shared<BundleFile>(Key{}, file, std::move(archive));
  if (!bundle->Index(error)) return nullptr;
  return bundle;
}

std::shared_ptr<BundleFile> BundleFile::FromBytes(std::string bytes, const std::string& label,
                                                  std::string& error) {
  if (bytes.empty()) {
    error = label + ": no bytes are not a zip";
    return nullptr;
  }
  auto archive = std::make_unique<Archive>();
  archive->bytes = std::move(bytes);
  zip_error_t zerr;
  zip_error_init(&zerr);
  // libzip reads this buffer in place, and the 0 tells it not to free it. So the bytes are moved
  // into the archive before their address is taken, and ~Archive discards the zip before `bytes`
  // is destroyed.
  zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &zerr);
  if (source) {
    archive->zip = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    // A successful open takes over the source; after a failed one it is still the caller's to
    // free.
    if (!archive->zip) zip_source_free(source);
  }
  if (!archive->zip) {
    error = label + ": " + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return nullptr;
  }
  zip_error_fini(&zerr);
  auto bundle = std::make_shared<BundleFile>(Key{}, label, std::move(archive));
  if (!bundle->Index(error)) return nullptr;
  return bundle;
}

bool BundleFile::Index(std::string& error) {
  const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
  if (count < 0) {
    error = file_ + ": cannot list its entries";
    return false;
  }
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    // The name alone: a full stat converts the entry's time stamp, which
    // reads the time zone for every entry.
    const char* raw = zip_get_name(archive_->zip, i, 0);
    if (!raw) {
      refused_.push_back("entry " + std::to_string(i) + ": unreadable");
      continue;
    }
    const std::string entryName = raw;
    if (const std::string why = Unsafe(entryName); !why.empty()) {
      refused_.push_back("'" + entryName + "': " + why);
      continue;
    }
    if (entryName.back() == '/') continue;  // a folder entry
    const auto kind = ResourceStore::KindOfFile(entryName);
    if (!kind) continue;
    const size_t dot = entryName.rfind('.');
    std::string path = entryName.substr(0, dot);
    const size_t slash = path.rfind('/');
    // "UI/UIMenu/UiMenuPanel.json" gives the path "UI/UIMenu/UiMenuPanel" and the name
    // "uimenupanel".
    std::string name = Lower(slash == std::string::npos ? path : path.substr(slash + 1));
    // entries_.size() is the position the push below gives this entry, so the two lines belong
    // together. Kinds and folders share one set of names: after "A/Hud.json", "B/hud.png" is
    // skipped too.
    if (!byName_.emplace(name, entries_.size()).second) continue;  // the first entry of a name wins
    entries_.push_back({std::move(name), std::move(path), entryName, *kind, i});
  }
  return true;
}

// Expects a name already lower-cased. The pointer goes into entries_, which does not change once
// Index has returned.
const BundleFile::Entry* BundleFile::Find(std::string_view assetName) const {
  const auto it = byName_.find(std::string(assetName));
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> BundleFile::AssetNames() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.name);
  if (below_) {
    for (std::string& name : below_->AssetNames()) {
      if (!Find(name)) out.push_back(std::move(name));
    }
  }
  return out;
}

bool BundleFile::Contains(std::string_view assetName) const {
  return Find(Lower(assetName)) != nullptr || (below_ && below_->Contains(assetName));
}

std::optional<std::string> BundleFile::Read(const Entry& e, std::string& error) {
  const std::string where = file_ + ":" + e.entryName;
  zip_file_t* f = zip_fopen_index(archive_->zip, e.index, 0);
  if (!f) {
    error = where + ": " + zip_strerror(archive_->zip);
    return std::nullopt;
  }
  // Grown as the data comes, so a size the zip only claims costs nothing;
  // libzip checks the length and checksum it says against the data.
  std::string bytes;
  char chunk[1 << 14];
  zip_int64_t n = 0;
  // With <=, an entry of exactly kMaxBundleEntry bytes gets one more read, which returns 0 and
  // accepts it. One byte more ends the loop with n still positive, so n tells the outcomes apart:
  // 0 complete, negative failed, positive too large.
  while (bytes.size() <= kMaxBundleEntry && (n = zip_fread(f, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<size_t>(n));
  }
  // The error text has to be fetched before zip_fclose releases the handle.
  if (n < 0) error = where + ": " + zip_file_strerror(f);
  if (n > 0) error = where + ": larger than a bundle entry may be";
  zip_fclose(f);
  if (n != 0) return std::nullopt;
  return bytes;
}

std::shared_ptr<const Asset> BundleFile::Load(std::string_view assetName, std::string& error) {
  const Entry* e = Find(Lower(assetName));
  if (!e) return below_ ? below_->Load(assetName, error) : nullptr;
  std::shared_ptr<const Asset> own = LoadOwn(*e, error);
  if (own || !below_ || !below_->Contains(assetName)) return own;
  WriteLog(LogSeverity::Warning, error + "; the shipped " + below_->file() + " is used");
  // The warning already carries this text; left in place, it would look like a failure of the
  // asset the lower bundle supplies.
  error.clear();
  return below_->Load(assetName, error);
}

std::shared_ptr<const Asset> BundleFile::LoadOwn(const Entry& e, std::string& error) {
  const std::string where = file_ + ":" + e.entryName;
  if (e.kind == AssetKind::Texture || e.kind == AssetKind::AudioClip) {
    auto source = [self = shared_from_this(), entry = e]() {
      std::string why;
      auto bytes = self->Read(entry, why);
      // Load has accepted this entry unread, so a failure here is logged and yields null; the
      // bundle below is not tried.
      if (!bytes) WriteLog(LogSeverity::Warning, why);
      return bytes ? std::make_shared<const std::string>(std::move(*bytes)) : nullptr;
    };
    if (e.kind == AssetKind::Texture) return std::make_shared<TextureAsset>(e.path, where, source);
    return std::make_shared<AudioClipAsset>(e.path, where, source);
  }
  auto bytes = Read(e, error);
  if (!bytes) return nullptr;
  // Broken content becomes an error text, so Load can fall back to the lower bundle and a
  // BundleRequest can carry on; other exceptions pass through.
  try {
    return ResourceStore::FromBytes(e.path, where, e.kind, std::move(*bytes));
  } catch (const TemplateError& ex) {
    error = ex.what();
    return nullptr;
  }
}

BundleRequest::BundleRequest(std::shared_ptr<BundleFile> bundle, std::vector<std::string> names)
    : bundle_(std::move(bundle)) {
  // With no bundle, names_ stays empty, so the request is done at once and Step does not touch
  // bundle_.
  if (!bundle_) return;
  for (auto& n : names) {
    if (bundle_->Contains(n)) names_.push_back(std::move(n));
  }
}

float BundleRequest::progress() const {
  // An empty request counts as finished, which also avoids dividing by zero. With 20 names, one
  // Step gives 8 / 20 = 0.4.
  return names_.empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(names_.size());
}

// 20 names take three calls, loading 8, 8 and 4. next_ moves on after a failure too, so a broken
// asset is not retried and does not hold up the rest.
void BundleRequest::Step() {
  for (size_t n = 0; n < kAssetsPerStep && !IsDone(); ++n) {
    std::string error;
    if (auto asset = bundle_->Load(names_[next_], error)) {
      assets_.push_back(std::move(asset));
    } else if (!error.empty()) {
      errors_.push_back(std::move(error));
    }
    ++next_;
  }
}

}  // namespace engine
