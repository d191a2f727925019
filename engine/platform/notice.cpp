/*
 * Writes a notice to the log first and then calls the single handler, if one is set, so the log
 * has the line before the handler runs.
 */
#include "engine/platform/notice.h"

#include "engine/platform/log.h"

namespace engine {
namespace {
NoticeHandler& Handler() {
  static NoticeHandler handler;
  return handler;
}
}  // namespace

std::string Notice::Line() const {
  if (detail.empty()) return words[1];
  return words[1].empty() ? detail : words[1] + " " + detail;
}

void TellPlayer(const Notice& notice) {
  WriteLog(LogSeverity::Warning, notice.Line());
  if (const NoticeHandler& handler = Handler()) handler(notice);
}

void SetNoticeHandler(NoticeHandler handler) { Handler() = std::move(handler); }

}  // namespace engine
