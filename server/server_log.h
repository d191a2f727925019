#pragma once

// The server's own lines: plain text on standard error (and to every log
// sink), one line for each thing an operator would want to know.
#include <string>

#include "engine/platform/log.h"
#include "framework/core/text.h"

namespace sinkhole::server {

template <class... Parts>
void ServerLog(const Parts&... parts) {
  engine::WriteLog(engine::LogSeverity::Message, vorn::Concat(parts...));
}

template <class... Parts>
void ServerWarning(const Parts&... parts) {
  engine::WriteLog(engine::LogSeverity::Warning, vorn::Concat(parts...));
}

}  // namespace sinkhole::server
