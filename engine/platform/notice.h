#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Something the player has to know about, such as progress that cannot be
// saved. It goes to the engine log as a warning (standard error, and the log
// file while one is open) whatever the framework's log switches say, and to
// the notice handler: the window shows it in a message box; tests record it.
void TellPlayer(std::string_view text);

using NoticeHandler = std::function<void(const std::string& text)>;
// Empty: the log alone.
void SetNoticeHandler(NoticeHandler handler);

}  // namespace engine
