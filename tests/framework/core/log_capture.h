#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/log.h"

namespace core_tests {

// Every engine log line written while it lives.
class LogCapture {
 public:
  LogCapture() {
    sink_ =
        engine::AddLogSink([this](engine::LogSeverity s, std::string_view l) { lines.emplace_back(s, l); });
  }
  ~LogCapture() { engine::RemoveLogSink(sink_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines of that severity that contain `text`.
  int Count(engine::LogSeverity severity, std::string_view text) const {
    int n = 0;
    for (const auto& [s, l] : lines) n += (s == severity && l.find(text) != std::string::npos) ? 1 : 0;
    return n;
  }
  void clear() { lines.clear(); }

  std::vector<std::pair<engine::LogSeverity, std::string>> lines;

 private:
  int sink_ = 0;
};

}  // namespace core_tests
