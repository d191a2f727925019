/*
 * Converts between PNG data and RGBA bitmaps with libpng's simplified interface, and reads a
 * picture's size without decoding its pixels. ReadPng and WritePng only add file access around
 * DecodePng and EncodePng, which do the conversion in memory. Every path applies the same size
 * limits, and each libpng call works on a PngImage whose destructor frees what libpng still holds.
 */
#include "engine/platform/image.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
// The simplified libpng interface reports errors through its control
// structure instead of longjmp, so C++ objects unwind normally.
struct PngImage {
  png_image image;
  PngImage() {
    // libpng expects a zeroed structure with the version set before any other call; zeroing also
    // makes the free in the destructor harmless when no read was begun.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide; }
}  // namespace

std::optional<Bitmap> DecodePng(const uint8_t* data, size_t size) {
  // The length test has to come first, since png_sig_cmp reads 8 bytes.
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) return std::nullopt;
  // Checked between the two read steps: the header is already known, but the pixel buffer has not
  // been allocated, so a huge declared size costs no memory.
  if (!ValidSize(static_cast<int>(png.image.width), static_cast<int>(png.image.height))) return std::nullopt;
  // Asks libpng to convert whatever the file stores, such as grey or palette pixels, to four bytes
  // per pixel.
  png.image.format = PNG_FORMAT_RGBA;
  Bitmap out(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
  return out;
}

std::optional<Bitmap> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes.data(), bytes.size());
}

bool ReadPngSize(const std::string& path, int& width, int& height) {
  PngImage png;
  if (!png_image_begin_read_from_file(&png.image, path.c_str())) return false;
  if (!ValidSize(static_cast<int>(png.image.width), static_cast<int>(png.image.height))) return false;
  // The outputs are written only after every check has passed, so a failed call leaves the
  // caller's values alone.
  width = static_cast<int>(png.image.width);
  height = static_cast<int>(png.image.height);
  return true;
}

bool ReadPngSize(const uint8_t* data, size_t size, int& width, int& height) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) return false;
  if (!ValidSize(static_cast<int>(png.image.width), static_cast<int>(png.image.height))) return false;
  width = static_cast<int>(png.image.width);
  height = static_cast<int>(png.image.height);
  return true;
}

std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& image) {
  // The buffer must match the size exactly, because libpng reads it by width and height alone: a 2
  // by 3 picture needs 24 bytes.
  if (!ValidSize(image.width, image.height) ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return std::nullopt;
  }
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width);
  png.image.height = static_cast<png_uint_32>(image.height);
  png.image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This first pass only measures the encoded size; the second one writes into a buffer of that
  // length and updates size to the bytes used.
  if (!png_image_write_get_memory_size(png.image, size, 0, image.rgba.data(), 0, nullptr)) return std::nullopt;
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

bool WritePng(const std::string& path, const Bitmap& image) {
  const auto bytes = EncodePng(image);
  if (!bytes) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return static_cast<bool>(out.flush());
}

}  // namespace engine
