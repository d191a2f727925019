/*
 * Provides a capital-first text helper, a file search by name and an MD5 file hash. The search
 * lists one folder at a time, sorts what it found and descends only when no file there matches.
 * The hash streams the file through OpenSSL's digest, with owning wrappers that release the
 * descriptor and the context even when a failure throws.
 */
#include "framework/core/tools.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {
namespace fs = std::filesystem;
namespace {

// Directory iteration has no fixed order, so sorting is what makes the result repeatable. An error
// while listing ends the loop, but entries gathered before it are still searched.
std::optional<std::string> FindIn(const fs::path& folder, std::string_view name, bool recursive) {
  std::error_code ec;
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    // Linked folders are not entered: a link back up would never end.
    if (it->is_directory(kindError) && !it->is_symlink(kindError)) {
      folders.push_back(it->path());
    } else if (it->is_regular_file(kindError)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // stem() drops only the last extension: "a.tar.gz" matches the name "a.tar", not "a".
    if (file.stem() == name) return file.string();
  }
  if (!recursive) return std::nullopt;
  std::sort(folders.begin(), folders.end());
  for (const auto& sub : folders) {
    if (auto found = FindIn(sub, name, true)) return found;
  }
  return std::nullopt;
}

class FileHandle {
 public:
  explicit FileHandle(const std::string& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time, possibly after it had been reused for
  // another file.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void Md5Fail(const std::string& reason) {
  throw Md5FileError("md5file() fail, error:" + reason);
}

struct DigestFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::string STools::ToUpTitle(std::string_view content) {
  std::string out(content);
  // The empty test must come before out[0] is read. For 'b' the sum is 98 - 97 + 65 = 66, which is
  // 'B'.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string STools::FindFileByName(const std::string& path, std::string_view name, bool recursive) {
  return FindIn(path, name, recursive).value_or("");
}

std::string STools::Md5File(const std::string& file) {
  const FileHandle in(file);
  if (in.fd() < 0) Md5Fail("cannot open '" + file + "': " + std::strerror(errno));
  const std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) Md5Fail("MD5 digest unavailable");
  std::array<unsigned char, 64 * 1024> buffer;
  while (true) {
    const ssize_t n = ::read(in.fd(), buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      Md5Fail("cannot read '" + file + "': " + std::strerror(errno));
    }
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n));
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) Md5Fail("MD5 digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first, so byte 0x3f is written as "3f".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0f];
  }
  return hex;
}

}  // namespace vorn
