/*
 * Builds the per-platform folder paths from a base folder and a platform name, and rewrites single
 * segments of a path.
 */
#include "framework/core/path_tools.h"

#include "engine/platform/data_folder.h"

namespace vorn {

std::string SPathTools::GetPlatformFolderName(engine::PlatformKind platform) {
  // The override wins for whatever platform is asked for, so both data paths follow it as well.
  if (!PlatformFolderName.empty()) return PlatformFolderName;
  switch (platform) {
    case engine::PlatformKind::Desktop:
#if defined(_WIN32) || defined(__APPLE__)
      return "Windows";
#else
      return "Linux";
#endif
    case engine::PlatformKind::IOS:
      return "IOS";
    case engine::PlatformKind::Android:
      return "Android";
  }
  return "";
}

std::string SPathTools::GetPlatformPersistentDataPath() {
  return engine::DataFolder::Path() + "/" + GetPlatformFolderName();
}

std::string SPathTools::GetPlatformStreamingAssetsPathDataPath() {
  return std::string(SINKHOLE_ASSET_DIR) + "/" + GetPlatformFolderName();
}

std::string SPathTools::GetChangePath(std::string_view tmpPath, std::string_view curPath,
                                      std::string_view targetPath) {
  std::string out;
  size_t start = 0;
  // The bound is inclusive, so a trailing "/" gives one last empty segment, which is dropped. With
  // "b" replaced by "x", "a/b//c" becomes "a/x/c/".
  while (start <= tmpPath.size()) {
    size_t end = tmpPath.find('/', start);
    if (end == std::string_view::npos) end = tmpPath.size();
    const std::string_view segment = tmpPath.substr(start, end - start);
    if (!segment.empty()) {
      out += segment == curPath ? targetPath : segment;
      out += '/';
    }
    start = end + 1;
  }
  return out;
}

}  // namespace vorn
