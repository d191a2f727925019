#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A piece of text in one look, from rich-text parsing.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;  // 0: the label's font size
  bool operator==(const TextRun&) const = default;
};

// Rich text: <color=#rrggbb> or <color=#rrggbbaa> … </color> (the tag's alpha
// times the base alpha, so fading a label fades its coloured words too),
// <b> … </b>,
// <i> … </i>, <size=n> … </size>, nested. A tag that is not one of these, or
// is malformed, is ordinary text, and so is a closing tag with no opening
// one. Runs of the same look are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor);
// The text without its tags (what ParseRichText's runs spell together).
std::string StripRichText(std::string_view text);

// A text label. Drawn with the game's font (covers Chinese and Japanese)
// unless `font` names another; the rectangle is the layout box.
class Text final : public Graphic {
 public:
  std::string text;
  std::string font;  // empty: the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;

  GraphicKind kind() const override { return GraphicKind::Text; }
  // What to draw: parsed runs with rich text on, else the text as one run.
  std::vector<TextRun> runs() const;
  // The text as the player reads it (tags removed when rich text is on).
  std::string displayText() const;
};

}  // namespace engine
