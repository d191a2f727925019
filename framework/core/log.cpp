/*
 * Turns a levelled message into one coloured line for the engine log and switches the log file on
 * and off together with the master switch.
 */
#include "framework/core/log.h"

#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"

namespace vorn {

bool Log::Open() {
  IsOpen = true;
  // The result reports only the file; the master switch stays on even when opening fails.
  return engine::SetLogFile(engine::DataFolder::File(kFileName));
}

void Log::Close() {
  IsOpen = false;
  engine::SetLogFile("");
}

const char* Log::_GetLogModeColor(LEVEL level) {
  switch (level) {
    case LEVEL::debug:
      return "#FFFFFF";
    case LEVEL::info:
      return "#0BCD32";
    case LEVEL::warning:
      return "#DBDB00";
    case LEVEL::error:
      return "#D40909";
    case LEVEL::except:
      return "#0707D2";
    // Normal and critical lines share this grey.
    default:
      return "#878787";
  }
}

void Log::_SetDebugLog(const std::string& content, LEVEL level) {
  // The level helpers test this already; direct callers rely on it here.
  if (!IsOpen) return;
  const std::string line = std::string("<color=") + _GetLogModeColor(level) + ">" + content + "</color>";
  switch (level) {
    case LEVEL::warning:
      engine::WriteLog(engine::LogSeverity::Warning, line);
      break;
    case LEVEL::error:
      engine::WriteLog(engine::LogSeverity::Error, line);
      break;
    default:
      engine::WriteLog(engine::LogSeverity::Message, line);
      break;
  }
}

}  // namespace vorn
