/*
 * Passes each line in turn to standard error, the log file and the registered sinks, all on the
 * calling thread. The settings, the open file and the sinks live in one shared state without a
 * lock.
 */
#include "engine/platform/log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace engine {
namespace {
struct LogState {
  std::ofstream file;
  std::string filePath;
  bool toStderr = true;
  std::map<int, LogSink> sinks;
  int nextSink = 1;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& TheLog() {
  static LogState state;
  return state;
}
const char* Marker(LogSeverity s) {
  switch (s) {
    case LogSeverity::Warning:
      return "warning: ";
    case LogSeverity::Error:
      return "error: ";
    default:
      return "";
  }
}
}  // namespace

void WriteLog(LogSeverity severity, std::string_view line) {
  LogState& st = TheLog();
  if (st.toStderr) {
    // The view need not end in a zero, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", Marker(severity), static_cast<int>(line.size()), line.data());
  }
  if (st.file.is_open()) {
    st.file << Marker(severity) << line << '\n';
    // Flushed per line, so lines already written survive a crash of the game.
    st.file.flush();
  }
  // Copy so that a sink may remove itself.
  const auto sinks = st.sinks;
  for (const auto& [id, sink] : sinks) sink(severity, line);
}

bool SetLogFile(const std::string& path) {
  LogState& st = TheLog();
  if (st.file.is_open()) st.file.close();
  st.filePath.clear();
  if (path.empty()) return true;
  st.file.open(path, std::ios::app);
  if (!st.file.is_open()) return false;
  st.filePath = path;
  return true;
}

const std::string& LogFilePath() { return TheLog().filePath; }

void SetLogToStderr(bool on) { TheLog().toStderr = on; }

int AddLogSink(LogSink sink) {
  LogState& st = TheLog();
  // Ids are not reused, so a stale id cannot remove a newer sink.
  const int id = st.nextSink++;
  st.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveLogSink(int id) { TheLog().sinks.erase(id); }

}  // namespace engine
