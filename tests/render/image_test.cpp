/*
 * Sends generated bitmaps through the PNG encoder and decoder, in memory and by way of a file, and
 * compares the bytes. Damaged, empty, missing or oversized input has to give an empty result or
 * false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/platform/image.h"

namespace {

// The channels follow different formulas, so swapped channels, mixed-up axes or a dropped alpha
// change the bytes. Larger sizes wrap at 256: row 9 gives 261, stored as 5.
engine::Bitmap Pattern(int w, int h) {
  engine::Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 17);
      p[1] = static_cast<uint8_t>(y * 29);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = static_cast<uint8_t>(255 - x);
    }
  }
  return b;
}

TEST(Png, RoundTripKeepsEveryPixelAndTheHeaderGivesTheSize) {
  // Unequal sides reveal a swapped width and height.
  const engine::Bitmap b = Pattern(13, 7);
  const auto bytes = engine::EncodePng(b);
  ASSERT_TRUE(bytes);
  const auto back = engine::DecodePng(bytes->data(), bytes->size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 13);
  EXPECT_EQ(back->height, 7);
  EXPECT_EQ(back->rgba, b.rgba);

  // The process id keeps test runs at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("sinkhole-png-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(engine::WritePng(path, b));
  int w = 0, h = 0;
  EXPECT_TRUE(engine::ReadPngSize(path, w, h));
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(engine::ReadPng(path)->rgba, b.rgba);
  std::filesystem::remove(path);
}

TEST(Png, AnythingButAWholePngReadsAsNothing) {
  const auto bytes = *engine::EncodePng(Pattern(8, 8));
  const std::string text = "not a picture at all";
  EXPECT_FALSE(engine::DecodePng(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_FALSE(engine::DecodePng(nullptr, 0));
  EXPECT_FALSE(engine::DecodePng(bytes.data(), bytes.size() / 2));  // cut short
  std::vector<uint8_t> broken = bytes;
  // XOR with 0xFF flips all eight bits, so the byte is sure to differ.
  broken[broken.size() / 2] ^= 0xFF;  // a damaged data block fails its check
  EXPECT_FALSE(engine::DecodePng(broken.data(), broken.size()));
  EXPECT_FALSE(engine::ReadPng("/nonexistent/picture.png"));
  int w = 0, h = 0;
  EXPECT_FALSE(engine::ReadPngSize("/nonexistent/picture.png", w, h));
}

TEST(Png, PicturesTooLargeOrEmptyAreRefused) {
  EXPECT_FALSE(engine::EncodePng(engine::Bitmap()));
  EXPECT_FALSE(engine::EncodePng(engine::Bitmap(engine::kMaxImageSide + 1, 1)));
  // A 4 by 4 picture needs 64 bytes of RGBA; 10 remain.
  engine::Bitmap wrong(4, 4);
  wrong.rgba.resize(10);  // fewer bytes than the size says
  EXPECT_FALSE(engine::EncodePng(wrong));
  EXPECT_FALSE(engine::WritePng("/nonexistent-folder/x.png", Pattern(2, 2)));
}

}  // namespace
