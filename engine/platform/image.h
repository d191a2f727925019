#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: 8-bit RGBA, rows from the top.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Pictures larger than this on a side are refused before their pixels are
// decoded: they come from outside (downloaded icons) and must not make the
// game allocate without bound (a picture this size is 64 MiB while decoded).
constexpr int kMaxImageSide = 4096;

// The size of a w × h picture fitted within `maxSide` pixels a side,
// keeping its shape (at least one pixel each way); never larger. A
// `maxSide` of 0 or less keeps the size.
void FitSize(int w, int h, int maxSide, int& fitW, int& fitH);
// The picture shrunk to FitSize by averaging the pixels each new pixel
// covers (colour weighted by alpha, so see-through edges keep no dark fringe).
Bitmap Shrink(Bitmap image, int maxSide);

// PNG through libpng. Decoding returns nothing for anything that is not a
// readable PNG of a sane size; it never throws. With `maxSide` the picture
// comes out fitted within that many pixels a side (Shrink), and the decoded
// full size is freed at once.
std::optional<Bitmap> DecodePng(const uint8_t* data, size_t size, int maxSide = 0);
std::optional<Bitmap> ReadPng(const std::string& path);
// Width and height from the PNG header, without decoding the pixels.
bool ReadPngSize(const std::string& path, int& width, int& height);
bool ReadPngSize(const uint8_t* data, size_t size, int& width, int& height);
std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& image);
bool WritePng(const std::string& path, const Bitmap& image);

// JPEG through libjpeg-turbo, with the same refusals and fitting as
// DecodePng; a picture far larger than `maxSide` is decoded at a half, a
// quarter or an eighth of its size to begin with, so its full size is never
// held.
std::optional<Bitmap> DecodeJpeg(const uint8_t* data, size_t size, int maxSide = 0);
// A PNG or a JPEG, told apart by their signatures; nothing for anything else.
std::optional<Bitmap> DecodeImage(const uint8_t* data, size_t size, int maxSide = 0);
// Whether the bytes start like a PNG or a JPEG (decoding may still fail).
bool LooksLikeImage(const uint8_t* data, size_t size);

}  // namespace engine
