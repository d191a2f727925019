#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/offscreen.h"
#include "engine/render/texture_cache.h"

namespace {

std::vector<uint8_t> Level(GLuint texture, int level, int& w, int& h) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// The smaller pictures of a mipmapped texture are made on the CPU; they are
// what the GL would make itself (within the GL's own rounding, which adds up
// over the levels), for even sizes and odd ones, down to one texel.
TEST(Textures, MipmapsAreTheOnesTheGlWouldMake) {
  std::string error;
  auto context = engine::OffscreenRenderer::Create(64, 64, error);
  ASSERT_TRUE(context) << error;
  for (const auto& [width, height] : {std::pair{64, 48}, {37, 21}, {5, 1}}) {
    engine::Bitmap picture(width, height);
    std::srand(7);
    for (uint8_t& v : picture.rgba) v = static_cast<uint8_t>(std::rand() % 256);
    const engine::gl::Texture ours = engine::gl::UploadImage(picture, true, false);
    const engine::gl::Texture theirs = engine::gl::UploadImage(picture, false, false);
    glBindTexture(GL_TEXTURE_2D, theirs.get());
    glGenerateMipmap(GL_TEXTURE_2D);
    for (int level = 1;; ++level) {
      int w = 0, h = 0, gw = 0, gh = 0;
      const std::vector<uint8_t> a = Level(ours.get(), level, w, h);
      const std::vector<uint8_t> b = Level(theirs.get(), level, gw, gh);
      ASSERT_EQ(w, gw) << width << "x" << height << " level " << level;
      ASSERT_EQ(h, gh) << width << "x" << height << " level " << level;
      int worst = 0;
      for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
      EXPECT_LE(worst, 2) << width << "x" << height << " level " << level;
      if (w == 1 && h == 1) break;
    }
  }
}

}  // namespace
