#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/log.h"
#include "framework/core/log.h"

namespace net_test {

// Every framework log line written while it lives, with every level switched
// on (and the switches restored afterwards).
class LogCapture {
 public:
  LogCapture() {
    for (int i = 0; i < 7; ++i) {
      saved_[i] = *Switch(i);
      *Switch(i) = true;
    }
    sink_ =
        engine::AddLogSink([this](engine::LogSeverity s, std::string_view l) { lines_.emplace_back(s, l); });
  }
  ~LogCapture() {
    engine::RemoveLogSink(sink_);
    for (int i = 0; i < 7; ++i) *Switch(i) = saved_[i];
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines whose text contains `part`.
  int Count(std::string_view part) const {
    int n = 0;
    for (const auto& [severity, line] : lines_) n += line.find(part) != std::string::npos;
    return n;
  }
  // The full line containing `part` (first match), empty if none.
  std::string Line(std::string_view part) const {
    for (const auto& [severity, line] : lines_) {
      if (line.find(part) != std::string::npos) return line;
    }
    return {};
  }
  engine::LogSeverity SeverityOf(std::string_view part) const {
    for (const auto& [severity, line] : lines_) {
      if (line.find(part) != std::string::npos) return severity;
    }
    return engine::LogSeverity::Message;
  }
  void clear() { lines_.clear(); }

 private:
  static bool* Switch(int i) {
    using vorn::Log;
    bool* s[] = {&Log::IsOpen,  &Log::IsInfo,   &Log::IsDebug,   &Log::IsWarning,
                 &Log::IsError, &Log::IsExcept, &Log::IsCritical};
    return s[i];
  }

  bool saved_[7];
  int sink_ = 0;
  std::vector<std::pair<engine::LogSeverity, std::string>> lines_;
};

}  // namespace net_test
