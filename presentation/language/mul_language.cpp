/*
 * Chooses among three texts by the system language alone, without LanguageMgr's table or its
 * LType.
 */
#include "presentation/language/mul_language.h"

#include "engine/platform/language.h"
#include "presentation/widgets/widget_access.h"

namespace sinkhole {

bool MulLanguage::IsChinese() {
  const auto l = engine::Language::System();
  return l == engine::SystemLanguage::Chinese || l == engine::SystemLanguage::ChineseSimplified ||
         l == engine::SystemLanguage::ChineseTraditional;
}

bool MulLanguage::IsJapan() { return engine::Language::System() == engine::SystemLanguage::Japanese; }

// The order is Chinese, English, Japanese, so Japanese is at index 2 and the fallback at 1. The
// result refers into `arr`, which must outlive it.
const std::string& MulLanguage::GetStr(const std::array<std::string, 3>& arr) {
  if (IsChinese()) return arr[0];
  if (IsJapan()) return arr[2];
  return arr[1];
}

void MulLanguage::OnStart() {
  if (!HasLabel(object())) return;  // only a label on this very object
  SetLabelText(object(), IsChinese() ? ChText : (IsJapan() ? JapanText : EnText));
}

}  // namespace sinkhole
