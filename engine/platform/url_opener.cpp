/*
 * Checks that an address is http or https, then hands it to the installed opener or, when none is
 * installed, to one that starts xdg-open. The check sits in OpenURL(), so calling an opener's
 * Open() directly bypasses it.
 */
#include "engine/platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/platform/log.h"

extern char** environ;

namespace engine {
namespace {

class XdgOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    // The address is one argument of the program: no shell reads it.
    std::string program = "xdg-open";
    // The argument array wants writable char pointers, so the address is copied into a local
    // string.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
      WriteLog(LogSeverity::Warning, "cannot run xdg-open to open " + url);
      return false;
    }
    // xdg-open hands the address to the browser and exits; reap it without
    // holding up the game.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // True means only that the program started; its exit status is discarded.
    return true;
  }
};

std::shared_ptr<UrlOpener>& InstalledOpener() {
  static std::shared_ptr<UrlOpener> opener;
  return opener;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

}  // namespace

UrlOpener& UrlOpener::Current() {
  static XdgOpener desktop;
  const std::shared_ptr<UrlOpener>& installed = InstalledOpener();
  return installed ? *installed : static_cast<UrlOpener&>(desktop);
}

// Drops the hold on the previous opener, so a reference from Current() should not be kept across
// this call.
void UrlOpener::Install(std::shared_ptr<UrlOpener> opener) { InstalledOpener() = std::move(opener); }

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (StartsWith(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWith(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/') return false;
  for (const char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // refused as control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    WriteLog(LogSeverity::Warning, "not a web address, not opened: " + url);
    return false;
  }
  return UrlOpener::Current().Open(url);
}

}  // namespace engine
