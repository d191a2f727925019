#pragma once

#include <string>

namespace engine {

// The system language, as the phone reports it. On the desktop it comes
// from LC_ALL, LC_MESSAGES or LANG ("zh_CN.UTF-8", "ja_JP", "fr_FR"), unless
// the game was started with --lang.
enum class SystemLanguage {
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  English,
  Other,
};

class Language {
 public:
  static SystemLanguage System();
  // "zh", "en", "ja" or a locale name; an empty text returns to the environment.
  static void Override(const std::string& code);
  static SystemLanguage FromLocale(const std::string& locale);
};

}  // namespace engine
