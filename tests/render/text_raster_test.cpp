#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/text_raster.h"

namespace {

using engine::TextAnchor;
using engine::TextRaster;
using engine::TextRequest;

// The first and last columns with ink (alpha over a quarter).
std::pair<int, int> InkColumns(const engine::Bitmap& img) {
  int first = -1, last = -1;
  for (int x = 0; x < img.width; ++x) {
    for (int y = 0; y < img.height; ++y) {
      if (img.pixel(x, y)[3] > 64) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// The same line drawn by the font library in one go, for comparison.
std::pair<int, int> WholeLineInk(const std::string& text, int size) {
  std::string file;
  for (const std::string& f : TextRaster::RegularFontFiles()) {
    if (std::filesystem::is_regular_file(f)) {
      file = f;
      break;
    }
  }
  TTF_Font* font = TTF_OpenFontIndex(file.c_str(), size, TextRaster::FaceIndex(file));
  if (!font) return {-1, -1};
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!s) return {-1, -1};
  engine::Bitmap img(s->w, s->h);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) img.pixel(x, y)[3] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_FreeSurface(s);
  return InkColumns(img);
}

TextRequest Request(const std::string& text, int size, TextAnchor alignment, float box = 600) {
  TextRequest r;
  r.runs = {engine::TextRun{text, {1, 1, 1, 1}}};
  r.pixelSize = size;
  r.alignment = alignment;
  r.boxWidth = box;
  r.boxHeight = 200;
  return r;
}

// Words measured one by one come out a few pixels narrower than the line
// drawn in one go; the picture must hold the whole line.
TEST(TextRaster, NoGlyphIsCutAtThePicturesEdge) {
  TextRaster raster;
  ASSERT_TRUE(raster.ok());
  const std::vector<std::string> texts = {"Free with a short video", "Settings are saved automatically",
                                          "Watch a video to keep going", "a b c d e f g h i j k l m n o",
                                          "看一段视频免费获得", "動画を見て無料でゲット"};
  TTF_Init();  // for the comparison; the raster holds its own reference
  for (const std::string& text : texts) {
    for (const int size : {20, 26, 30, 48}) {
      for (const TextAnchor a : {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight}) {
        SCOPED_TRACE(text + " at " + std::to_string(size) + ", alignment " + std::to_string(static_cast<int>(a)));
        const auto pic = raster.Draw(Request(text, size, a, 2000));
        ASSERT_TRUE(pic);
        ASSERT_EQ(pic->lines, 1);
        const auto [first, last] = InkColumns(pic->image);
        const auto [wholeFirst, wholeLast] = WholeLineInk(text, size);
        ASSERT_GE(wholeFirst, 0);
        EXPECT_GE(last - first, wholeLast - wholeFirst - 1) << "the line's ink is narrower than the line's";
      }
    }
  }
  TTF_Quit();
}

TEST(TextRaster, EverySizeOfAStyleSharesOneOpenFont) {
  TextRaster raster;
  ASSERT_TRUE(raster.ok());
  for (int size = 10; size < 70; size += 6) ASSERT_TRUE(raster.Draw(Request("Level 45", size, TextAnchor::UpperLeft)));
  EXPECT_EQ(raster.openFonts(), 1u);
  TextRequest bold = Request("Level 45", 40, TextAnchor::UpperLeft);
  bold.style = engine::FontStyle::Bold;
  ASSERT_TRUE(raster.Draw(bold));
  EXPECT_EQ(raster.openFonts(), 2u);
  // Back to a size used before: the same picture as the first time.
  const auto a = raster.Draw(Request("Level 45", 22, TextAnchor::UpperLeft));
  const auto b = raster.Draw(Request("Level 45", 22, TextAnchor::UpperLeft));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->image.rgba, b->image.rgba);
}

}  // namespace
