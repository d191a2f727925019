#pragma once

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
};

// Whole-file helpers of the platform. ReadText returns nothing when the file
// cannot be read. WriteTextAtomic writes a temporary file in the same folder,
// flushes it to disk and renames it over the target, so the target is always
// either the old or the new content.
std::optional<std::string> ReadText(const std::string& path);
bool WriteText(const std::string& path, const std::string& text);
bool WriteTextAtomic(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool MakeDirectories(const std::string& path);

}  // namespace engine
