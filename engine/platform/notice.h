#pragma once

#include <array>
#include <functional>
#include <string>

namespace engine {

// Something the player has to know about, such as progress that cannot be
// saved or a level that cannot be played.
struct Notice {
  // What happened and what it means for the player, in each of the game's
  // languages: Chinese, English, Japanese.
  std::array<std::string, 3> words;
  // The particulars, the same in every language: paths, and the system's own
  // words for what failed.
  std::string detail;

  // The English words and the particulars, as the log keeps them.
  std::string Line() const;
};

// Tells the player: the notice goes to the engine log as a warning
// (standard error, and the log file while one is open) whatever the
// framework's log switches say, and to the notice handler: the window shows
// it in a box of the game's own; tests record it.
void TellPlayer(const Notice& notice);

using NoticeHandler = std::function<void(const Notice& notice)>;
// Empty: the log alone.
void SetNoticeHandler(NoticeHandler handler);

}  // namespace engine
