#include "services/promotion/promotion_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/platform/data_folder.h"

namespace sinkhole::promo {
namespace fs = std::filesystem;
namespace {

// One path segment of our own making: not empty, not "." or "..", no
// slash, backslash or control character.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

// lstat describes the link itself, so a link to a folder gives false.
bool IsRealFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// write may take only part of the bytes or be interrupted by a signal, so it is repeated from
// where it stopped.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string PathOf(const std::string& root, const std::string& dir, const std::string& file) {
  return dir.empty() ? root + "/" + file : root + "/" + dir + "/" + file;
}

void ClearFolder(const std::string& root) {
  std::error_code ec;
  // Entries are collected before deleting, since it is unspecified whether a directory walk
  // notices changes made during it.
  std::vector<fs::path> folders, files;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    // symlink_status does not follow links, so a link to a folder lands among the files and only
    // the link is removed.
    const fs::file_status st = e.symlink_status(ec);
    (fs::is_directory(st) ? folders : files).push_back(e.path());
  }
  // remove_all does not follow links below a folder either.
  for (const fs::path& p : folders) fs::remove_all(p, ec);
  for (const fs::path& p : files) fs::remove(p, ec);
}

bool EnsureFolder(const std::string& root, const std::string& dir) {
  if (!IsPlainName(dir)) return false;
  const std::string path = root + "/" + dir;
  if (IsRealFolder(path)) return true;
  // Anything else of that name (a link, a stray file) is ours to replace.
  std::error_code ec;
  fs::remove(path, ec);
  return ::mkdir(path.c_str(), 0755) == 0 || IsRealFolder(path);
}

bool WriteFile(const std::string& root, const std::string& dir, const std::string& file,
               const std::string& bytes) {
  if (!IsPlainName(file) || (!dir.empty() && !EnsureFolder(root, dir))) return false;
  const std::string target = PathOf(root, dir, file);
  std::string temp = target + ".XXXXXX";
  // mkstemp makes a new file and refuses any name already there, links included.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  // rename replaces a link at the target instead of writing through it.
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool IsPlainFile(const std::string& root, const std::string& dir, const std::string& file) {
  if (!IsPlainName(file) || (!dir.empty() && !IsPlainName(dir))) return false;
  if (!dir.empty() && !IsRealFolder(root + "/" + dir)) return false;
  struct stat st {};
  return ::lstat(PathOf(root, dir, file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadFile(const std::string& root, const std::string& file) {
  if (!IsPlainFile(root, "", file)) return std::nullopt;
  return engine::ReadText(PathOf(root, "", file));
}

}  // namespace sinkhole::promo
