/*
 * Turns the styled runs of a label into one straight-alpha bitmap and its offset in the label's
 * box. The constructor picks the font files; Draw then cuts the runs into tokens, gathers these
 * into lines, measures the lines as they will be drawn, and renders them run by run into the
 * picture. Open fonts are resized in place, so a font pointer has the right size just until the
 * next request for its style, and the steps keep asking Font again.
 */
#include "engine/render/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/platform/log.h"

namespace engine {
namespace {
constexpr const char* kNotoRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kNotoBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The collection's faces differ only in regional glyph forms; the Simplified
// Chinese face reads right for the game's first language.
constexpr long kNotoSimplifiedChineseFace = 2;

struct Token {
  enum Kind { Word, Space, Newline } kind = Word;
  size_t run = 0;
  std::string text;
  int width = 0;
  bool glued = false;  // no line break allowed before it
};

// While lines are filled, width is the sum of the token widths; the metrics pass replaces it with
// the drawn width and sets ascent and skip, the step down to the next line.
struct Line {
  std::vector<Token> tokens;
  int width = 0;
  int ascent = 0;
  int skip = 0;
};

int Measure(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Straight-alpha "over" of one glyph pixel.
void Blend(uint8_t* dst, const Color& c, float alpha) {
  const float da = static_cast<float>(dst[3]) / 255.0f;
  const float oa = alpha + da * (1 - alpha);
  if (oa <= 0) return;
  const float src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    const float d = static_cast<float>(dst[i]) / 255.0f;
    // The division by oa undoes the weighting, so colours are not darkened: white at alpha 0.5
    // over an empty pixel gives oa = 0.5 and v = 1 * 0.5 / 0.5 = 1, stored as 255 with alpha 128.
    const float v = (src[i] * alpha + d * da * (1 - alpha)) / oa;
    dst[i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  dst[3] = static_cast<uint8_t>(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Takes the coverage from the glyphs' alpha and the colour from the caller, which is why Draw
// renders in white. Pixels outside the picture are skipped; the caller still owns glyphs.
void Paste(Bitmap& img, SDL_Surface* glyphs, int x0, int y0, const Color& color) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= img.height) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= img.width) continue;
      const float a = static_cast<float>(row[x] >> 24) / 255.0f * color.a;
      if (a > 0) Blend(img.pixel(tx, ty), color, a);
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
}
}  // namespace

std::vector<CodePoint> DecodeUtf8(std::string_view t) {
  std::vector<CodePoint> out;
  size_t i = 0;
  while (i < t.size()) {
    const auto b = static_cast<unsigned char>(t[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = 0xFFFD;
    if (len == 1) {
      cp = b;
    } else if (len > 1 && i + len <= t.size()) {
      // Keeps the payload bits of the first byte: for three bytes the mask is 0x7F >> 3 = 0x0F, so
      // E4 B8 AD starts as 4 and ends as 0x4E2D.
      cp = b & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(t[i + k]);
        if ((c & 0xC0) != 0x80) {
          len = 0;
          break;
        }
        cp = (cp << 6) | (c & 0x3F);
      }
      if (len == 0) cp = 0xFFFD;
    }
    // A broken or cut-off sequence uses up one byte, so the loop always moves on and the pieces
    // cover the text without gaps.
    if (len == 0 || i + len > t.size()) {
      len = 1;
      cp = 0xFFFD;
    }
    out.push_back({cp, i, len});
    i += len;
  }
  return out;
}

bool BreaksAnywhere(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x2FA1F);
}

std::vector<std::string> TextRaster::RegularFontFiles() { return {kNotoRegular, kDejaVu}; }
// Without the bold Noto file the regular one comes before a bold DejaVu, which keeps the CJK
// glyphs; Font then adds the weight itself.
std::vector<std::string> TextRaster::BoldFontFiles() { return {kNotoBold, kNotoRegular, kDejaVuBold, kDejaVu}; }
long TextRaster::FaceIndex(const std::string& file) { return file.ends_with(".ttc") ? kNotoSimplifiedChineseFace : 0; }

void TextRaster::FontCloser::operator()(TTF_Font* f) const { TTF_CloseFont(f); }

// Checks that a file exists but opens none; Font does that on demand. ok_ stays false when
// TTF_Init fails or no regular font is found, and Draw then returns nothing.
TextRaster::TextRaster() {
  if (TTF_Init() != 0) {
    WriteLog(LogSeverity::Error, std::string("text: ") + TTF_GetError());
    return;
  }
  const auto pick = [](const std::vector<std::string>& files, std::string& file, long& index) {
    for (const std::string& f : files) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(f, ec)) {
        file = f;
        index = FaceIndex(f);
        return true;
      }
    }
    return false;
  };
  ok_ = pick(RegularFontFiles(), regular_, regularIndex_);
  if (!pick(BoldFontFiles(), bold_, boldIndex_)) {
    bold_ = regular_;
    boldIndex_ = regularIndex_;
  }
  if (!ok_) WriteLog(LogSeverity::Error, "text: no font found (install fonts-noto-cjk)");
}

TextRaster::~TextRaster() {
  const bool started = TTF_WasInit() > 0;
  // Fonts have to be closed before TTF_Quit, so this cannot wait for the member's own destruction
  // after this body.
  fonts_.clear();
  if (started) TTF_Quit();
}

// Sizes are clamped to 1 to 512. Two runs of one style but different sizes get the same pointer,
// so the second call also resizes the font the first one returned. Null means that opening or
// resizing failed.
TTF_Font* TextRaster::Font(int pixelSize, bool bold, bool italic) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  OpenFont& open = fonts_[{bold, italic}];
  if (!open.font) {
    // Bold is synthesized when there is no separate bold file; on top of a real bold face it would
    // thicken the strokes twice.
    const bool ownBold = bold && bold_ != regular_;
    TTF_Font* f = TTF_OpenFontIndex(ownBold ? bold_.c_str() : regular_.c_str(), pixelSize,
                                    ownBold ? boldIndex_ : regularIndex_);
    if (!f) {
      WriteLog(LogSeverity::Error, std::string("text: ") + TTF_GetError());
      fonts_.erase({bold, italic});
      return nullptr;
    }
    int style = TTF_STYLE_NORMAL;
    if (bold && !ownBold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f, style);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open.font.reset(f);
    open.size = pixelSize;
  } else if (open.size != pixelSize) {
    if (TTF_SetFontSize(open.font.get(), pixelSize) != 0) {
      WriteLog(LogSeverity::Error, std::string("text: ") + TTF_GetError());
      return nullptr;
    }
    open.size = pixelSize;
  }
  return open.font.get();
}

std::optional<TextPicture> TextRaster::Draw(const TextRequest& req) {
  if (!ok_ || req.runs.empty()) return std::nullopt;
  const bool labelBold = req.style == FontStyle::Bold || req.style == FontStyle::BoldItalic;
  const bool labelItalic = req.style == FontStyle::Italic || req.style == FontStyle::BoldItalic;
  // Runs of one style share a font that is resized for each use, so each
  // use asks for its run's font again.
  const auto runFont = [&](size_t run) {
    const TextRun& r = req.runs[run];
    const int size = r.size > 0 ? static_cast<int>(std::lround(static_cast<float>(r.size) * req.runScale)) : req.pixelSize;
    return Font(size, labelBold || r.bold, labelItalic || r.italic);
  };
  for (size_t r = 0; r < req.runs.size(); ++r) {
    if (!runFont(r)) return std::nullopt;
  }
  const auto baseFont = [&] { return Font(req.pixelSize, labelBold, labelItalic); };
  if (!baseFont()) return std::nullopt;

  // Tokens: words, spaces, newlines; each CJK character is a word of its own.
  std::vector<Token> tokens;
  // Carried across runs, so a change of style inside a word opens no break: "ab" in one run and
  // "cd" in the next give two tokens, the second one glued.
  bool lastBreakable = true;
  for (size_t r = 0; r < req.runs.size(); ++r) {
    const std::string& text = req.runs[r].text;
    for (const CodePoint& cp : DecodeUtf8(text)) {
      const std::string ch = text.substr(cp.offset, cp.length);
      const Token::Kind kind = cp.value == '\n' ? Token::Newline
                               : (cp.value == ' ' || cp.value == '\t') ? Token::Space
                                                                       : Token::Word;
      const bool cjk = BreaksAnywhere(cp.value);
      // A token never spans two runs or two kinds. "ab 中文" becomes "ab", a space, "中" and "文", the
      // last two free to part.
      const bool extend = !tokens.empty() && tokens.back().run == r && kind != Token::Newline &&
                          tokens.back().kind == kind && !cjk && !lastBreakable;
      if (extend) {
        tokens.back().text += ch;
      } else {
        Token t;
        t.kind = kind;
        t.run = r;
        t.text = ch;
        t.glued = kind == Token::Word && !tokens.empty() && tokens.back().kind == Token::Word && !cjk && !lastBreakable;
        tokens.push_back(std::move(t));
      }
      lastBreakable = cjk;
      if (kind != Token::Word) lastBreakable = false;
    }
  }
  for (Token& t : tokens) t.width = t.kind == Token::Newline ? 0 : Measure(runFont(t.run), t.text);

  // Greedy lines.
  std::vector<Line> lines(1);
  // Zero for a line of spaces alone; such a line is not wrapped, so an overlong word does not
  // leave a blank line above it.
  const auto trimmedWidth = [](const Line& l) {
    int w = l.width;
    for (auto it = l.tokens.rbegin(); it != l.tokens.rend() && it->kind == Token::Space; ++it) w -= it->width;
    return w;
  };
  // Wrapping drops the spaces at the line's end; a line ended by a newline keeps them, and
  // drawnWidth leaves them out.
  const auto finish = [&](bool wrapped) {
    Line& l = lines.back();
    if (wrapped) {
      while (!l.tokens.empty() && l.tokens.back().kind == Token::Space) {
        l.width -= l.tokens.back().width;
        l.tokens.pop_back();
      }
    }
    lines.emplace_back();
  };
  const float limit = req.boxWidth;
  // Places one character of an overlong word. A line without visible width takes it whatever its
  // size, so a box narrower than a glyph still gets one character per line.
  const auto place = [&](const Token& t) {
    if (limit > 0 && !lines.back().tokens.empty() && trimmedWidth(lines.back()) > 0 &&
        static_cast<float>(lines.back().width + t.width) > limit) {
      finish(true);
    }
    if (t.kind == Token::Space && lines.back().tokens.empty() && lines.size() > 1) return;
    lines.back().tokens.push_back(t);
    lines.back().width += t.width;
  };
  for (size_t i = 0; i < tokens.size();) {
    if (tokens[i].kind == Token::Newline) {
      finish(false);
      ++i;
      continue;
    }
    size_t j = i + 1;
    int unitWidth = tokens[i].width;
    while (j < tokens.size() && tokens[j].glued) unitWidth += tokens[j++].width;
    // With a limit of 100, twelve characters of 10 pixels make 120; starting on an empty line, ten
    // fit and two go to the next.
    if (limit > 0 && static_cast<float>(unitWidth) > limit && tokens[i].kind == Token::Word) {
      // Too wide for any line: break between characters.
      for (size_t k = i; k < j; ++k) {
        for (const CodePoint& cp : DecodeUtf8(tokens[k].text)) {
          Token c = tokens[k];
          c.text = tokens[k].text.substr(cp.offset, cp.length);
          c.width = Measure(runFont(c.run), c.text);
          place(c);
        }
      }
    } else {
      // The space before a word counts here: a limit of 100, a line of 60, a space of 5 and a word
      // of 40 make 105, so the word wraps. A space itself never starts a new line.
      if (limit > 0 && !lines.back().tokens.empty() && trimmedWidth(lines.back()) > 0 &&
          static_cast<float>(lines.back().width + unitWidth) > limit && tokens[i].kind == Token::Word) {
        finish(true);
      }
      for (size_t k = i; k < j; ++k) {
        // Leading spaces survive on the first line; after a newline they are dropped.
        if (tokens[k].kind == Token::Space && lines.back().tokens.empty() && lines.size() > 1) continue;
        lines.back().tokens.push_back(tokens[k]);
        lines.back().width += tokens[k].width;
      }
    }
    i = j;
  }
  // Metrics: a line is as tall as its largest font.
  int total = 0, widest = 0;
  // A line is as wide as it is drawn: one drawing per run, whose advance can
  // be a few pixels more than its words and spaces measured one by one (the
  // last glyph would be cut off at the picture's edge).
  const auto drawnWidth = [&](const Line& l) {
    size_t end = l.tokens.size();
    while (end > 0 && l.tokens[end - 1].kind == Token::Space) --end;
    int w = 0;
    for (size_t k = 0; k < end;) {
      std::string text;
      size_t m = k;
      while (m < end && l.tokens[m].run == l.tokens[k].run) text += l.tokens[m++].text;
      w += Measure(runFont(l.tokens[k].run), text);
      k = m;
    }
    return w;
  };
  for (Line& l : lines) {
    l.width = drawnWidth(l);
    // Starting from the label's own font gives empty lines a height and keeps small runs from
    // making a line shorter.
    l.ascent = TTF_FontAscent(baseFont());
    int skip = TTF_FontLineSkip(baseFont());
    for (const Token& t : l.tokens) {
      l.ascent = std::max(l.ascent, TTF_FontAscent(runFont(t.run)));
      skip = std::max(skip, TTF_FontLineSkip(runFont(t.run)));
    }
    l.skip = std::max(1, static_cast<int>(std::lround(static_cast<float>(skip) * req.lineSpacing)));
    total += l.skip;
    widest = std::max(widest, l.width);
  }
  // A newline at the end of the text would add height and shift middle and lower alignment. Blank
  // lines between others stay.
  while (!lines.empty() && lines.back().tokens.empty() && lines.size() > 1) {
    total -= lines.back().skip;
    lines.pop_back();
  }
  if (widest <= 0) return std::nullopt;

  // Anchors count row by row: 5 gives column 2 and row 1, the middle right.
  const int column = static_cast<int>(req.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(req.alignment) / 3;     // upper, middle, lower
  TextPicture pic;
  pic.image = Bitmap(widest, std::max(total, 1));
  pic.lines = static_cast<int>(lines.size());
  int y = 0;
  for (const Line& l : lines) {
    // Aligns the line within the widest one; the whole picture is placed in the box further down.
    int x = column == 0 ? 0 : column == 1 ? (widest - l.width) / 2 : widest - l.width;
    for (size_t k = 0; k < l.tokens.size();) {
      // One drawing per run of the line keeps the font's kerning inside it.
      std::string text;
      size_t m = k;
      while (m < l.tokens.size() && l.tokens[m].run == l.tokens[k].run) text += l.tokens[m++].text;
      const size_t run = l.tokens[k].run;
      TTF_Font* f = runFont(run);
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        // Puts all runs on one baseline: in a line with ascent 30, a font with ascent 20 is pasted
        // 10 pixels lower.
        Paste(pic.image, s, x, y + l.ascent - TTF_FontAscent(f), req.runs[run].color);
        SDL_FreeSurface(s);
      }
      x += Measure(f, text);
      k = m;
    }
    y += l.skip;
  }
  const float w = static_cast<float>(widest), h = static_cast<float>(total);
  pic.x = column == 0 ? 0 : column == 1 ? (req.boxWidth - w) * 0.5f : req.boxWidth - w;
  pic.y = row == 0 ? 0 : row == 1 ? (req.boxHeight - h) * 0.5f : req.boxHeight - h;
  if (req.boxWidth <= 0) pic.x = column == 0 ? 0 : column == 1 ? -w * 0.5f : -w;
  pic.x = std::round(pic.x);
  pic.y = std::round(pic.y);
  return pic;
}

}  // namespace engine
