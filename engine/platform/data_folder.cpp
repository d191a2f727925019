#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;
namespace {
struct Folder {
  std::string path;
  std::string error;
};
Folder& Current() {
  static Folder folder;
  return folder;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Creates the folder; says why it cannot hold files when it cannot. The
// path comes from the player's environment or command line: it may be too
// long, loop through links or pass a folder nobody may enter, so nothing
// here may throw.
std::string Prepare(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return path + " is not a folder";
  if (fs::is_directory(status)) return {};
  fs::create_directories(path, ec);
  std::error_code lookup;
  if (!ec && fs::is_directory(path, lookup)) return {};
  const std::error_code& why = ec ? ec : lookup;
  return path + " cannot be created (" + (why ? why.message() : std::string("it is not a folder")) + ")";
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in `path`'s folder durable.
void SyncFolderOf(const std::string& path) {
  const fs::path dir = fs::path(path).parent_path();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

// The text in a new file beside `path`, flushed to disk: its name in `temp`
// and 0, or the errno of the failure. mkstemp makes the file under a name of
// its own and refuses any name already there, links included.
int WriteTemporary(const std::string& path, const std::string& text, std::string& temp) {
  temp = path + ".tmp.XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int code = ok ? 0 : errno;
  ::close(fd);
  if (!ok) ::unlink(temp.c_str());
  return code;
}
}  // namespace

std::string DataFolder::Default() {
  // A variable that is set but empty counts as unset; otherwise the path would start at the file
  // system root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sinkhole";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/sinkhole";
  }
  return "./sinkhole-data";
}

const std::string& DataFolder::Path() {
  Folder& f = Current();
  // An empty path means no folder has been chosen yet, so a Set made before the first use keeps
  // the default from being created.
  if (f.path.empty()) {
    f.path = Default();
    f.error = Prepare(f.path);
  }
  return f.path;
}

void DataFolder::Set(const std::string& path) {
  Current().path = path;
  Current().error = Prepare(path);
}

const std::string& DataFolder::Error() {
  // Called for its side effect: without it the error would be empty before the folder was ever
  // prepared.
  Path();
  return Current().error;
}

std::string DataFolder::File(const std::string& name) { return Path() + "/" + name; }

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // The test is on the input, not on ss: an empty file sets the fail bit on ss, yet must come back
  // as an empty string.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  // Flushing first brings a failed write, such as on a full disk, into the stream state while it
  // can still be returned.
  out.flush();
  return static_cast<bool>(out);
}

bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
  std::string temp;
  int code = WriteTemporary(path, text, temp);
  // rename replaces the name: a link there is replaced, never written through.
  if (code == 0 && std::rename(temp.c_str(), path.c_str()) != 0) {
    code = errno;
    ::unlink(temp.c_str());
  }
  if (code != 0) {
    if (error) *error = ErrnoText(code);
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool WriteNewText(const std::string& path, const std::string& text, std::string* error) {
  std::string temp;
  const int code = WriteTemporary(path, text, temp);
  if (code != 0) {
    if (error) *error = ErrnoText(code);
    return false;
  }
  const bool moved = RenameToNewName(temp, path, error);
  if (!moved) ::unlink(temp.c_str());
  return moved;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool RemoveFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

bool RenameToNewName(const std::string& from, const std::string& to, std::string* error) {
  bool moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
  // A file system without the flag still refuses to link over a name.
  if (!moved && (errno == EINVAL || errno == ENOSYS)) {
    moved = ::link(from.c_str(), to.c_str()) == 0;
    if (moved) ::unlink(from.c_str());
  }
  if (!moved) {
    if (error) *error = ErrnoText(errno);
    return false;
  }
  SyncFolderOf(to);
  return true;
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return !ec;
}

PlayerFile ReadPlayerFile(const std::string& path, size_t maxBytes) {
  PlayerFile result;
  const auto fail = [&result](PlayerFile::Status status, std::string why) {
    result.status = status;
    result.error = std::move(why);
    return result;
  };
  // Non-blocking, so that a pipe left under the save's name cannot hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // The result starts out as Missing with no error text, so it can be returned as it is.
    if (errno == ENOENT) return result;
    return fail(PlayerFile::Status::Unreadable, ErrnoText(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(PlayerFile::Status::Unreadable, ErrnoText(errno));
  if (S_ISDIR(st.st_mode)) return fail(PlayerFile::Status::NotAFile, "it is a folder");
  if (!S_ISREG(st.st_mode)) return fail(PlayerFile::Status::NotAFile, "it is not a regular file");
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail(PlayerFile::Status::TooLarge, tooLarge);
  // The file may grow while it is read: read one byte past the limit at most.
  std::string text(maxBytes + 1, '\0');
  size_t got = 0;
  // With maxBytes of 10 the buffer holds 11: a file of exactly 10 bytes ends with got at 10 and is
  // accepted, while one that has grown to 15 fills the buffer, leaves got at 11 and is refused.
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(PlayerFile::Status::Unreadable, ErrnoText(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return fail(PlayerFile::Status::TooLarge, tooLarge);
  text.resize(got);
  result.status = PlayerFile::Status::Read;
  result.text = std::move(text);
  return result;
}

FolderLock::Result FolderLock::Take(const std::string& folder, FolderLock& lock, std::string* error) {
  // Dropped first because flock treats a second open of the same folder as a rival even within one
  // process, so taking it again would report Busy.
  lock.Release();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrnoText(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return Result::Busy;
    if (error) *error = ErrnoText(code);
    return Result::Failed;
  }
  lock.fd_ = fd;
  return Result::Held;
}

FolderLock::~FolderLock() { Release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    // Leaves the source without a descriptor, so its destructor cannot close the one that now
    // belongs here.
    other.fd_ = -1;
  }
  return *this;
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace engine
