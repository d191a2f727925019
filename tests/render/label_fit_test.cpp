// Every fixed label of the game's screens, in each of its languages, fits its
// box as well as the English words do: a translation that wraps where the
// English does not (a button's word broken over two lines) is a content fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/text_raster.h"

namespace {

// Holds copies of what one label needs for drawing, so it stays valid after its JSON document is
// gone.
struct Label {
  std::string where;
  int fontSize = 14;
  bool bold = false;
  float width = 0;
  std::vector<std::pair<std::string, std::string>> texts;  // language, words
};

// Gives the first component of that type, or null when there is none. The pointer leads into the
// node, so it must not outlive the document.
const nlohmann::json* Component(const nlohmann::json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const auto& c : node["components"]) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

// Walks the tree depth first. A node that does not qualify adds no label, but its children are
// still visited.
void Collect(const nlohmann::json& node, const std::string& file, std::vector<Label>& out) {
  const auto* text = Component(node, "Text");
  const auto* words = Component(node, "MulLanguage");
  const auto* rect = Component(node, "RectTransform");
  // The order matters: the pointers and the sizeDelta key are checked before the width is read. A
  // width of zero or less gives no box to wrap in.
  if (text && words && rect && rect->contains("sizeDelta") && (*rect)["sizeDelta"][0].get<float>() > 0) {
    Label l;
    l.where = file + ": " + node.value("name", "?");
    l.fontSize = text->value("fontSize", 14);
    const std::string style = text->value("fontStyle", "Normal");
    l.bold = style == "Bold" || style == "BoldItalic";
    l.width = (*rect)["sizeDelta"][0].get<float>();
    // English goes first because the test needs its line count before it reaches the other
    // languages.
    for (const char* key : {"EnText", "ChText", "JapanText"}) l.texts.emplace_back(key, words->value(key, ""));
    out.push_back(std::move(l));
  }
  if (node.contains("children")) {
    for (const auto& child : node["children"]) Collect(child, file, out);
  }
}

TEST(LabelFit, TranslationsWrapNoMoreThanTheEnglish) {
  std::vector<Label> labels;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(SINKHOLE_ASSET_DIR) + "/UI")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions off, a file that does not parse yields a discarded value, which the next
    // line skips.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_discarded()) Collect(doc, entry.path().filename().string(), labels);
  }
  // Without this floor, a wrong folder or a changed key would leave the loop empty and the test
  // passing.
  ASSERT_GT(labels.size(), 30u) << "the screens' labels were found";
  engine::TextRaster raster;
  ASSERT_TRUE(raster.ok());
  for (const Label& l : labels) {
    int english = 0;
    for (const auto& [language, words] : l.texts) {
      if (words.empty()) continue;
      engine::TextRequest r;
      r.runs = engine::ParseRichText(words, {1, 1, 1, 1});
      r.pixelSize = l.fontSize;
      r.style = l.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
      r.boxWidth = l.width;
      const auto pic = raster.Draw(r);
      ASSERT_TRUE(pic) << l.where;
      if (language == "EnText") {
        english = pic->lines;
      } else {
        // A translation may use as many lines as the English: two allow two, and three fail. When
        // the English is empty the count stays 0, and max still grants one line.
        EXPECT_LE(pic->lines, std::max(english, 1)) << l.where << " wraps in " << language << ": \"" << words << "\"";
      }
    }
  }
}

}  // namespace
