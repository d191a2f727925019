#pragma once

#include <string>
#include <string_view>

#include "engine/platform/platform.h"

namespace vorn {

// Per-platform storage folders of the asset bundles.
class SPathTools {
 public:
  // Overrides the platform folder name when not empty.
  static inline std::string PlatformFolderName;

  // PlatformFolderName if set; otherwise "Android", "IOS", or for the desktop
  // "Windows" on Windows and macOS builds and "Linux" on Linux builds; empty
  // for any other platform.
  static std::string GetPlatformFolderName(engine::PlatformKind platform);
  static std::string GetPlatformFolderName() { return GetPlatformFolderName(engine::Platform::Current()); }

  // The player's data folder + "/" + the platform folder name.
  static std::string GetPlatformPersistentDataPath();
  // The folder of files shipped with the game (assets/) + "/" + the platform folder name.
  static std::string GetPlatformStreamingAssetsPathDataPath();
  static std::string GetAppFilePath() { return GetPlatformPersistentDataPath(); }

  // The non-empty "/"-separated segments of `tmpPath`, each equal to
  // `curPath` replaced by `targetPath`, each followed by "/".
  static std::string GetChangePath(std::string_view tmpPath, std::string_view curPath,
                                   std::string_view targetPath);
};

}  // namespace vorn
