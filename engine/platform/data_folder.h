#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The folder that keeps the player's files between runs:
// --data-dir, else $XDG_DATA_HOME/sinkhole, else ~/.local/share/sinkhole.
class DataFolder {
 public:
  // The folder, created on first use.
  static const std::string& Path();
  static void Set(const std::string& path);
  static std::string Default();
  // Path() + "/" + name
  static std::string File(const std::string& name);
  // Why the folder cannot hold files (it could not be created, or it is not
  // a folder); empty when it is usable.
  static const std::string& Error();
};

// Whole-file helpers of the platform. ReadText returns nothing when the file
// cannot be read. WriteTextAtomic writes a temporary file of a new name in
// the same folder (never one already there, never through a link), flushes
// it to disk and renames it over the target, so the target is always either
// the old or the new content, and a link at the target's name is replaced,
// not written through; on failure `error` says why.
std::optional<std::string> ReadText(const std::string& path);
bool WriteText(const std::string& path, const std::string& text);
bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
// The same for a name nothing holds yet: whatever is there (a file, a link)
// is left as it is and the write fails ("File exists").
bool WriteNewText(const std::string& path, const std::string& text, std::string* error = nullptr);
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// Renames `from` to a name nothing holds yet; never replaces what is there.
bool RenameToNewName(const std::string& from, const std::string& to, std::string* error = nullptr);
bool MakeDirectories(const std::string& path);

// Reading a file the player keeps (the save): unlike ReadText it tells a
// missing file from one that exists and cannot be read, never blocks on a
// pipe, and refuses a file larger than `maxBytes` without reading it all.
struct PlayerFile {
  enum class Status { Read, Missing, NotAFile, TooLarge, Unreadable };
  Status status = Status::Missing;
  std::string text;   // Read: the whole content
  std::string error;  // every other status but Missing: why, in words
};
PlayerFile ReadPlayerFile(const std::string& path, size_t maxBytes);

// A hold on a folder that a second copy of the game cannot also take. The
// operating system drops it with the process, so a crash never leaves it
// behind.
class FolderLock {
 public:
  enum class Result { Held, Busy, Failed };
  // Busy: another process holds the folder. Failed: the folder cannot be
  // locked at all (it is missing or not a folder); `error` says why.
  static Result Take(const std::string& folder, FolderLock& lock, std::string* error = nullptr);

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
