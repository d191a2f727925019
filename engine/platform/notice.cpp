/*
 * Passes a message for the player to the log first and then to one replaceable handler, so the
 * text is logged even when no handler is set.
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

void TellPlayer(std::string_view text) {
  WriteLog(LogSeverity::Warning, text);
  if (const NoticeHandler& handler = Handler()) handler(std::string(text));
}

void SetNoticeHandler(NoticeHandler handler) { Handler() = std::move(handler); }

}  // namespace engine
