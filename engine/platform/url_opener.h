#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Opens a web address outside the game: the player's browser (or the store
// app it hands the link to). The desktop's opener runs xdg-open; tests
// install a recording fake so that no browser ever starts.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Whether the address was handed on.
  virtual bool Open(const std::string& url) = 0;

  // The installed opener; the desktop's when none is.
  static UrlOpener& Current();
  // nullptr puts the desktop's opener back.
  static void Install(std::shared_ptr<UrlOpener> opener);
};

// An http or https address without spaces or control characters: the only
// kind a link from outside may open, so that it can never start a program
// or show a local file.
bool IsWebAddress(std::string_view url);

// Opens `url` through the current opener; anything but a web address is
// refused (false).
bool OpenURL(const std::string& url);

}  // namespace engine
