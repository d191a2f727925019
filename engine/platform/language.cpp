/*
 * Turns a locale name into a SystemLanguage and picks which name to use. System takes the text
 * stored by Override when there is one, otherwise the first non-empty environment variable, and
 * hands it to FromLocale, which does all the matching. The stored text is the only state and lasts
 * for the whole process.
 */
#include "engine/platform/language.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
std::string& Forced() {
  static std::string code;
  return code;
}
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

SystemLanguage Language::FromLocale(const std::string& locale) {
  const std::string l = Lower(locale);
  if (l.empty() || l == "c" || l == "posix") return SystemLanguage::English;
  // Cuts at the first separator, so "zh_TW.UTF-8", lowered to "zh_tw.utf-8", gives "zh". Without a
  // separator, the whole text is the language.
  const std::string lang = l.substr(0, l.find_first_of("_-.@"));
  if (lang == "zh") {
    if (l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
        l.find("mo") != std::string::npos || l.find("hant") != std::string::npos) {
      return SystemLanguage::ChineseTraditional;
    }
    if (l.find("cn") != std::string::npos || l.find("sg") != std::string::npos ||
        l.find("hans") != std::string::npos) {
      return SystemLanguage::ChineseSimplified;
    }
    return SystemLanguage::Chinese;
  }
  if (lang == "ja") return SystemLanguage::Japanese;
  if (lang == "en") return SystemLanguage::English;
  return SystemLanguage::Other;
}

SystemLanguage Language::System() {
  if (!Forced().empty()) return FromLocale(Forced());
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset. The first filled one decides, even if it maps to Other.
    if (v && *v) return FromLocale(v);
  }
  return SystemLanguage::English;
}

void Language::Override(const std::string& code) { Forced() = code; }

}  // namespace engine
