#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/image.h"
#include "engine/ui/text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// What a label asks to be drawn: its runs laid out in a box of pixels.
struct TextRequest {
  std::vector<TextRun> runs;
  int pixelSize = 14;  // the label's size in pixels; runs with a size scale with it
  float runScale = 1;  // pixels per unit of a run's own size
  FontStyle style = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float boxWidth = 0;  // pixels; lines wrap at it (0: no wrapping)
  float boxHeight = 0;
  float lineSpacing = 1;
  bool operator==(const TextRequest&) const = default;
};

// The drawn text: straight-alpha RGBA in the runs' colours, and where its
// top-left corner sits relative to the box's top-left corner (pixels, y down).
struct TextPicture {
  Bitmap image;
  float x = 0;
  float y = 0;
  int lines = 0;
};

// Lays out and draws text with SDL2_ttf in the game's font (Noto Sans CJK,
// which covers Chinese and Japanese; DejaVu Sans when it is missing). Lines
// break at spaces and between CJK characters, and at "\n"; a word wider than
// the box breaks between characters.
class TextRaster {
 public:
  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  bool ok() const { return ok_; }
  // Fonts held open (one per style used so far).
  size_t openFonts() const { return fonts_.size(); }
  // Nothing for empty text or when no font could be opened.
  std::optional<TextPicture> Draw(const TextRequest& request);

  // Where the fonts come from; the first file that opens wins.
  static std::vector<std::string> RegularFontFiles();
  static std::vector<std::string> BoldFontFiles();
  // The face of a font file the game draws with: the Simplified Chinese one
  // of a CJK collection, the only one of a plain font.
  static long FaceIndex(const std::string& file);

 private:
  // The style's font set to the size; valid until the next call.
  TTF_Font* Font(int pixelSize, bool bold, bool italic);

  bool ok_ = false;
  std::string regular_, bold_;
  long regularIndex_ = 0, boldIndex_ = 0;
  struct FontCloser {
    void operator()(TTF_Font* f) const;
  };
  // One open font per style, sized for each use: every open size of a CJK
  // font would hold its own copy of the font's tables, and labels that scale
  // (tweens, labels in the scene) ask for many sizes.
  struct OpenFont {
    std::unique_ptr<TTF_Font, FontCloser> font;
    int size = 0;
  };
  std::map<std::pair<bool, bool>, OpenFont> fonts_;
};

// Unicode code points of UTF-8 text, with byte offsets; bad bytes read as
// U+FFFD one byte at a time.
struct CodePoint {
  uint32_t value;
  size_t offset;
  size_t length;
};
std::vector<CodePoint> DecodeUtf8(std::string_view text);
// Scripts written without spaces, where a line may break between any two characters.
bool BreaksAnywhere(uint32_t codePoint);

}  // namespace engine
