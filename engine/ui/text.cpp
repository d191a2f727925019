/*
 * Splits a marked-up string into runs of one look, from which a label gets both what it draws and
 * its plain text. The parser carries a current style and a stack of open tags, each holding the
 * style from before it: an opening tag pushes, a closing tag restores. Stripping uses the same
 * parser, so both agree on what counts as a tag.
 */
#include "engine/ui/text.h"

#include <charconv>
#include <optional>

namespace engine {
namespace {

enum class Tag { Color, Bold, Italic, Size };

struct Style {
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;
};

struct OpenTag {
  Tag tag;
  Style before;
};

std::optional<Color> HexColor(std::string_view s) {
  if (s.empty() || s[0] != '#') return std::nullopt;
  s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  // Six digits fill only the first three entries, which leaves alpha at 255, fully opaque.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    const char* b = s.data() + i * 2;
    const auto [end, ec] = std::from_chars(b, b + 2, v[i], 16);
    // from_chars stops quietly at the first character that isn't a hex digit, so "1g" would pass
    // as 1 without the check on end.
    if (ec != std::errc() || end != b + 2) return std::nullopt;
  }
  return Color{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

std::optional<int> Number(std::string_view s) {
  int n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The whole string must be the number, so "12px" fails. Zero is refused as well, since a run's
  // size of 0 means the label's own font size.
  if (ec != std::errc() || end != s.data() + s.size() || n <= 0 || n > 4096) return std::nullopt;
  return n;
}

// Applies the tag body (between '<' and '>') to the style; false when it is
// not a tag we know, which leaves it as text.
bool ApplyTag(std::string_view body, Style& style, std::vector<OpenTag>& open) {
  if (!body.empty() && body[0] == '/') {
    const std::string_view name = body.substr(1);
    Tag tag;
    if (name == "color") {
      tag = Tag::Color;
    } else if (name == "b") {
      tag = Tag::Bold;
    } else if (name == "i") {
      tag = Tag::Italic;
    } else if (name == "size") {
      tag = Tag::Size;
    } else {
      return false;
    }
    // Closes the innermost open tag of that kind and whatever was opened
    // inside it.
    for (size_t i = open.size(); i-- > 0;) {
      if (open[i].tag != tag) continue;
      // In "<b><i>x</b>" this returns to the style before <b> and drops both entries, so a later
      // </i> finds nothing to close and stays as text.
      style = open[i].before;
      open.resize(i);
      return true;
    }
    return false;
  }
  // Changes go to a copy, so a bad colour or size leaves the current style as it was.
  Style next = style;
  Tag tag;
  if (body.starts_with("color=")) {
    auto c = HexColor(body.substr(6));
    if (!c) return false;
    // A tag sets the hue; the label's alpha (fades) still applies to it.
    next.color = Color{c->r, c->g, c->b, c->a * style.color.a};
    tag = Tag::Color;
  } else if (body == "b") {
    next.bold = true;
    tag = Tag::Bold;
  } else if (body == "i") {
    next.italic = true;
    tag = Tag::Italic;
  } else if (body.starts_with("size=")) {
    auto n = Number(body.substr(5));
    if (!n) return false;
    next.size = *n;
    tag = Tag::Size;
  } else {
    return false;
  }
  open.push_back({tag, style});
  style = next;
  return true;
}

void Append(std::vector<TextRun>& runs, std::string_view piece, const Style& s) {
  if (piece.empty()) return;
  if (!runs.empty()) {
    TextRun& last = runs.back();
    // Merging also joins the "<" of a rejected tag to the text around it, so it doesn't split a
    // run.
    if (last.color == s.color && last.bold == s.bold && last.italic == s.italic && last.size == s.size) {
      last.text.append(piece);
      return;
    }
  }
  runs.push_back({std::string(piece), s.color, s.bold, s.italic, s.size});
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor) {
  std::vector<TextRun> runs;
  std::vector<OpenTag> open;
  Style style{baseColor};
  size_t i = 0;
  while (i < text.size()) {
    const size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      Append(runs, text.substr(i), style);
      break;
    }
    Append(runs, text.substr(i, lt - i), style);
    const size_t gt = text.find('>', lt + 1);
    // Another "<" before the ">" means this one can't start a tag: in "a < b <i>c" the first is
    // text and the second is tried afresh.
    const size_t nextLt = text.find('<', lt + 1);
    if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt) ||
        !ApplyTag(text.substr(lt + 1, gt - lt - 1), style, open)) {
      Append(runs, "<", style);
      // Steps over the "<" alone, so the text after it is scanned again for tags and the loop
      // still moves forward.
      i = lt + 1;
      continue;
    }
    i = gt + 1;
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  // The base colour is arbitrary: it affects the look of the runs, not their characters.
  for (const TextRun& r : ParseRichText(text, Color{})) out += r.text;
  return out;
}

std::vector<TextRun> Text::runs() const {
  if (richText) return ParseRichText(text, color);
  if (text.empty()) return {};
  // Bold, italic and size stay at their defaults here; only the label's colour is carried over.
  return {TextRun{text, color}};
}

std::string Text::displayText() const { return richText ? StripRichText(text) : text; }

}  // namespace engine
