/*
 * Turns authored label texts into the player's language through one static table and one static
 * language choice, both set by Init. UiLanguage takes its label's current text as the key when it
 * starts, so Init has to run before that, or the label keeps its key. SFontReplace stands apart
 * and only swaps fonts.
 */
#include "presentation/language/language_mgr.h"

#include <functional>

#include "engine/core/scene_object.h"
#include "engine/platform/language.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "framework/core/log.h"

namespace sinkhole {

void LanguageMgr::Init(std::string_view path) {
  try {
    _languageConfig = vorn::CSVHelper::Read(path);
  } catch (const vorn::MissingAssetError& e) {
    vorn::Log::Error(e.what());
    // With an empty table GetText gives back its keys, so a missing file costs the translations
    // but not the start-up; the language is still chosen below.
    _languageConfig = {};
  }
  switch (engine::Language::System()) {
    case engine::SystemLanguage::ChineseTraditional:
      LType = LanguageType::ChineseTraditional;
      break;
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified:
      LType = LanguageType::Chinese;
      break;
    default:
      LType = LanguageType::English;
      break;
  }
}

std::string LanguageMgr::GetText(const std::string& key) {
  const vorn::CsvRow* row = _languageConfig.Find(key);
  if (!row) return key;
  // The enum's number is the column: English reads cell 1, and ChineseTraditional needs a row of
  // at least three cells or gets the key.
  const size_t column = static_cast<size_t>(LType);
  return column < row->size() ? (*row)[column] : key;
}

void UiLanguage::OnStart() {
  if (auto* label = object().GetComponent<engine::Text>()) label->text = LanguageMgr::GetText(label->text);
}

void SFontReplace::Replace() {
  // Each child's own descendants before the child itself; the object's own label stays.
  std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
    for (engine::SceneObject* child : o.children()) {
      walk(*child);
      if (auto* label = child->GetComponent<engine::Text>()) label->font = TmpFont;
    }
  };
  walk(object());
  engine::WriteLog(engine::LogSeverity::Message, "Replace Font Finish!");
}

}  // namespace sinkhole
