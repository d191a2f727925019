/*
 * Checks the three ways labels get their language: a table looked up by key, components that set
 * their own label on start, and a tool that swaps fonts. The table and language type are statics
 * and the locale is an override, so the fixture puts all of them back after each test. Init reads
 * the locale, so the override has to come before it.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/platform/language.h"
#include "engine/ui/text.h"
#include "presentation/language/language_mgr.h"
#include "presentation/language/mul_language.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using sinkhole::LanguageMgr;
using sinkhole::LanguageType;

class LanguageTable : public testing_support::WorldTest {
 protected:
  // Resets the shared language state before the base class takes the world down, so no later test
  // inherits a locale or table.
  void TearDown() override {
    engine::Language::Override("");
    LanguageMgr::_languageConfig = {};
    LanguageMgr::LType = LanguageType::Chinese;
    WorldTest::TearDown();
  }
};

TEST_F(LanguageTable, TheTableGivesEachLanguageItsColumn) {
  EXPECT_EQ(LanguageMgr::GetText("开始"), "开始");  // an empty table gives the key back
  testing_support::TempAssets assets;
  assets.Write("Configs/Language.csv", "key,en,tw\n,,\n开始,Start,開始\n");
  struct Case {
    const char* locale;
    LanguageType type;
    const char* text;
  } cases[] = {{"zh_CN", LanguageType::Chinese, "开始"},
               {"zh_TW", LanguageType::ChineseTraditional, "開始"},
               {"fr_FR", LanguageType::English, "Start"},
               {"ja_JP", LanguageType::English, "Start"}};
  // Simplified Chinese uses the key itself, and locales without a column of their own fall back to
  // English.
  for (const auto& c : cases) {
    engine::Language::Override(c.locale);
    LanguageMgr::Init("Configs/Language");
    EXPECT_EQ(LanguageMgr::LType, c.type) << c.locale;
    EXPECT_EQ(LanguageMgr::GetText("开始"), c.text) << c.locale;
    EXPECT_EQ(LanguageMgr::GetText("unknown"), "unknown");
  }
  // The last round gave "Start", so getting the key back shows that a failed load also drops the
  // old table.
  LanguageMgr::Init("Configs/Missing");  // logged; lookups give their keys
  EXPECT_EQ(LanguageMgr::GetText("开始"), "开始");
}

TEST_F(LanguageTable, LabelsTranslateThemselvesWhenTheyStart) {
  engine::Language::Override("ja");
  engine::SceneObject* o = engine::SceneObject::Create("label");
  auto* text = o->AddComponent<engine::Text>();
  auto* mul = o->AddComponent<sinkhole::MulLanguage>();
  mul->ChText = "开始";
  mul->EnText = "Start";
  mul->JapanText = "スタート";
  // The texts are set after the component is added but before this frame, in which it starts and
  // reads them.
  Frames(1);
  EXPECT_EQ(text->text, "スタート");

  engine::SceneObject* bare = engine::SceneObject::Create("no label");
  bare->AddComponent<sinkhole::MulLanguage>()->EnText = "x";
  Frames(1);  // nothing to set, nothing happens

  engine::SceneObject* keyed = engine::SceneObject::Create("keyed");
  keyed->AddComponent<engine::Text>()->text = "开始";
  keyed->AddComponent<sinkhole::UiLanguage>();
  Frames(1);
  EXPECT_EQ(keyed->GetComponent<engine::Text>()->text, "开始");  // the table is empty: authored text stays
}

TEST_F(LanguageTable, FontReplaceReachesEveryLabelBelowButNotItsOwn) {
  engine::SceneObject* root = engine::SceneObject::Create("root");
  auto* own = root->AddComponent<engine::Text>();
  // Two levels down, so replacing only direct children would not pass.
  auto* deep = engine::SceneObject::Create("b", engine::SceneObject::Create("a", root))->AddComponent<engine::Text>();
  auto* tool = root->AddComponent<sinkhole::SFontReplace>();
  tool->TmpFont = "Fonts/Round";
  tool->Replace();
  EXPECT_EQ(deep->font, "Fonts/Round");
  EXPECT_EQ(own->font, "");
}

}  // namespace
