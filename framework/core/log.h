#pragma once

#include <string>

#include "framework/core/text.h"

namespace vorn {

// The framework's levelled logger. Each line is the level's prefix and the
// content, wrapped in a colour tag; warnings and errors reach the engine log
// at those severities, every other level as a plain message.
class Log {
 public:
  enum class LEVEL { normal = 0, debug = 1, info = 2, warning = 3, error = 4, except = 5, critical = 6 };

  // Master switch and one switch per level; all on at start.
  static inline bool IsOpen = true;
  static inline bool IsInfo = true;
  static inline bool IsDebug = true;
  static inline bool IsWarning = true;
  static inline bool IsError = true;
  static inline bool IsExcept = true;
  static inline bool IsCritical = true;

  template <class... Parts>
  static void Debug(const Parts&... content) {
    if (IsDebug && IsOpen) _SetDebugLog("[Debug] " + Concat(content...), LEVEL::debug);
  }
  template <class... Parts>
  static void Info(const Parts&... content) {
    if (IsInfo && IsOpen) _SetDebugLog("[Info] " + Concat(content...), LEVEL::info);
  }
  template <class... Parts>
  static void Warning(const Parts&... content) {
    if (IsWarning && IsOpen) _SetDebugLog("[Warning] " + Concat(content...), LEVEL::warning);
  }
  template <class... Parts>
  static void Error(const Parts&... content) {
    if (IsError && IsOpen) _SetDebugLog("[Error] " + Concat(content...), LEVEL::error);
  }
  template <class... Parts>
  static void Except(const Parts&... content) {
    if (IsExcept && IsOpen) _SetDebugLog("[Except] " + Concat(content...), LEVEL::except);
  }
  template <class... Parts>
  static void Critical(const Parts&... content) {
    if (IsCritical && IsOpen) _SetDebugLog("[Critical] " + Concat(content...), LEVEL::critical);
  }

  // Open also appends the engine log to "sinkhole.log" in the data folder,
  // so that a player can send it (false when that file cannot be opened);
  // Close stops that.
  static bool Open();
  static void Close();
  // Instantiates the on-screen log viewer under the CommonSingleton object.
  static void OpenScreenLog();

  static void _SetDebugLog(const std::string& content, LEVEL level);
  static const char* _GetLogModeColor(LEVEL level);

  static constexpr const char* kFileName = "sinkhole.log";
  // Resource path of the on-screen viewer's template.
  static constexpr const char* kScreenLogTemplate = "Prefabs/Debug/ScreenLog";
};

}  // namespace vorn
