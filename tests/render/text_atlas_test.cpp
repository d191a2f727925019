#include "engine/render/text_atlas.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/offscreen.h"

namespace {

using engine::gl::TextAtlas;

// A GL context for the atlas's textures.
class TextAtlasTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string error;
    context = engine::OffscreenRenderer::Create(64, 64, error);
    ASSERT_TRUE(context) << error;
  }
  static engine::Bitmap Picture(int w, int h, uint8_t shade = 200) {
    engine::Bitmap b(w, h);
    for (uint8_t& v : b.rgba) v = shade;
    return b;
  }
  // The page's pixels, bottom row first.
  static std::vector<uint8_t> Page(const TextAtlas& atlas, int page) {
    std::vector<uint8_t> pixels(TextAtlas::kPageSize * TextAtlas::kPageSize * 4);
    glBindTexture(GL_TEXTURE_2D, atlas.texture(page));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  std::unique_ptr<engine::OffscreenRenderer> context;
};

// The picture lies bottom row first, as a texture of its own would, with a
// border repeating its edge pixels so that filtering at its edges reads as
// clamping.
TEST_F(TextAtlasTest, APictureLiesUprightInsideABorderOfItsEdges) {
  TextAtlas atlas;
  engine::Bitmap pic(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = pic.pixel(x, y);
      p[0] = static_cast<uint8_t>(10 + x);
      p[1] = static_cast<uint8_t>(20 + y);
      p[3] = 255;
    }
  }
  const auto spot = atlas.Add(pic, 1);
  ASSERT_TRUE(spot);
  const std::vector<uint8_t> page = Page(atlas, spot->page);
  const int x0 = static_cast<int>(spot->uv.x * TextAtlas::kPageSize + 0.5f) - 1;
  const int y0 = static_cast<int>(spot->uv.y * TextAtlas::kPageSize + 0.5f) - 1;
  EXPECT_FLOAT_EQ(spot->uvSize.x * TextAtlas::kPageSize, 3);
  EXPECT_FLOAT_EQ(spot->uvSize.y * TextAtlas::kPageSize, 2);
  const auto at = [&](int x, int y) { return page.data() + ((y0 + y) * TextAtlas::kPageSize + x0 + x) * 4; };
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const int px = std::clamp(x - 1, 0, 2), row = std::clamp(y - 1, 0, 1);
      EXPECT_EQ(at(x, y)[0], 10 + px) << x << ", " << y;
      EXPECT_EQ(at(x, y)[1], 20 + (1 - row)) << x << ", " << y;  // the picture's top row last
    }
  }
  // Every page starts with a white patch for plain rectangles.
  const TextAtlas::Spot white = atlas.White(atlas.texture(spot->page));
  const int wx = static_cast<int>(white.uv.x * TextAtlas::kPageSize),
            wy = static_cast<int>(white.uv.y * TextAtlas::kPageSize);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(page[(wy * TextAtlas::kPageSize + wx) * 4 + c], 255);
}

TEST_F(TextAtlasTest, PagesEmptyAsTheirPicturesGoAndAreFilledAgain) {
  TextAtlas atlas;
  std::vector<TextAtlas::Spot> first;
  while (atlas.pages() < 2) {
    const auto s = atlas.Add(Picture(120, 120), 1);
    ASSERT_TRUE(s);
    if (atlas.pages() == 1) first.push_back(*s);
  }
  ASSERT_GT(first.size(), 4u);
  for (const TextAtlas::Spot& s : first) {
    EXPECT_TRUE(atlas.Holds(s));
    EXPECT_FALSE(atlas.Current(s));  // new pictures go to the second page
    atlas.Release(s);
  }
  EXPECT_FALSE(atlas.Holds(first.front()));
  // Once the second page is full too, the first takes pictures again.
  int page = -1;
  for (int i = 0; i < 40 && page != first.front().page; ++i) page = atlas.Add(Picture(120, 120), 2)->page;
  EXPECT_EQ(page, first.front().page);
  EXPECT_EQ(atlas.pages(), 2u);
  EXPECT_FALSE(atlas.Add(Picture(TextAtlas::kPageSize, 10), 2));  // too wide for any page
}

// With every page full, the page holding the fewest pictures that nothing
// was drawn from this frame makes room; what is drawn this frame stays.
TEST_F(TextAtlasTest, UnderPressureOnlyPagesNotDrawnFromThisFrameAreEmptied) {
  TextAtlas atlas;
  std::vector<TextAtlas::Spot> spots;
  for (int i = 0; i < 400; ++i) spots.push_back(*atlas.Add(Picture(100, 100), 1));
  const size_t pages = atlas.pages();
  ASSERT_GE(pages, 8u);
  for (const TextAtlas::Spot& s : spots) atlas.Use(s, 2);  // all drawn this frame
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(atlas.Add(Picture(100, 100), 2));
  EXPECT_TRUE(
      std::all_of(spots.begin(), spots.end(), [&](const TextAtlas::Spot& s) { return atlas.Holds(s); }));
  EXPECT_GT(atlas.pages(), pages);  // pages beyond the usual most, for this frame
  const size_t most = atlas.pages();
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(atlas.Add(Picture(100, 100), 3));
  EXPECT_FALSE(
      std::all_of(spots.begin(), spots.end(), [&](const TextAtlas::Spot& s) { return atlas.Holds(s); }));
  EXPECT_EQ(atlas.pages(), most);
}

}  // namespace
