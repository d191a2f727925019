#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "framework/core/csv_helper.h"

namespace sinkhole {

enum class LanguageType { Chinese = 0, English = 1, ChineseTraditional = 2 };

// A lookup from a text's Chinese form (its key) to its translations, read
// from a table. Until Init runs the table is empty and every lookup gives
// back its key.
class LanguageMgr {
 public:
  static inline vorn::CsvTable _languageConfig;
  static inline LanguageType LType = LanguageType::Chinese;

  // Reads the table at `path` and picks the language from the system's:
  // traditional Chinese for Taiwan, Hong Kong and Macau, Chinese for the
  // rest of the Chinese family, English for every other language.
  static void Init(std::string_view path);
  static std::string GetText(const std::string& key);
  static bool IsChinese() { return LType == LanguageType::Chinese; }
};

// A label whose authored text is a key of the language table.
class UiLanguage final : public engine::Component {
 public:
  void OnStart() override;
};

// Puts one font on every text label below its object (an authoring tool).
class SFontReplace final : public engine::Component {
 public:
  std::string TmpFont;
  void Replace();
};

}  // namespace sinkhole
