#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine log: every line the game and the framework write ends here.
// On the desktop it goes to standard error, and to a file while one is set.
enum class LogSeverity { Message, Warning, Error };

void WriteLog(LogSeverity severity, std::string_view line);

// Also append every line to this file (empty path: stop). Returns false if
// the file cannot be opened.
bool SetLogFile(const std::string& path);
const std::string& LogFilePath();

// Standard error output can be switched off (tests and benchmarks keep the
// console quiet); sinks still see every line.
void SetLogToStderr(bool on);

// Observers of the log, for tests and the on-screen viewer. The returned id
// removes the sink again.
using LogSink = std::function<void(LogSeverity, std::string_view)>;
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

}  // namespace engine
