/*
 * Converts between PNG data and 8-bit RGBA bitmaps through libpng's simplified interface, and
 * scales large images down. Reading from a file loads its bytes and hands them to the memory
 * decoder, which checks signature and size, decodes the pixels and finally shrinks them to the
 * caller's limit. Writing encodes to memory first and then stores the bytes. Failures come back as
 * an empty optional or false.
 */
#include "engine/platform/image.h"

#include <png.h>

#include <algorithm>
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
    // libpng expects the control structure zeroed apart from the version; a null opaque pointer
    // also makes the free in the destructor harmless when no read has begun.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
  }
  // Releases the decoder state on early returns too, such as a size refused after the header was
  // read.
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

// Callers cast libpng's unsigned sizes to int; one too big for int turns negative and is refused
// here as well.
bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide; }

// Source rows or columns [first, last) that new pixel `i` of `to` covers.
void Span(int i, int from, int to, int& first, int& last) {
  // Shrinking 10 columns to 4 gives [0,2), [2,5), [5,7), [7,10): no gaps and no overlaps. The
  // 64-bit product cannot overflow, and the max below keeps at least one source pixel per span.
  first = static_cast<int>(static_cast<int64_t>(i) * from / to);
  last = std::max(first + 1, static_cast<int>(static_cast<int64_t>(i + 1) * from / to));
}
}  // namespace

void FitSize(int w, int h, int maxSide, int& fitW, int& fitH) {
  fitW = w;
  fitH = h;
  // A limit of zero or less means no limit, and an image that already fits is never enlarged.
  if (maxSide <= 0 || (w <= maxSide && h <= maxSide)) return;
  if (w >= h) {
    fitW = maxSide;
    // Adding w / 2 rounds to nearest: 1000x335 with a limit of 100 gives (33500 + 500) / 1000 =
    // 34. A very thin image would round to 0, so the side is held at 1.
    fitH = std::max(1, static_cast<int>((static_cast<int64_t>(h) * maxSide + w / 2) / w));
  } else {
    fitH = maxSide;
    fitW = std::max(1, static_cast<int>((static_cast<int64_t>(w) * maxSide + h / 2) / h));
  }
}

Bitmap Shrink(Bitmap image, int maxSide) {
  int w = 0, h = 0;
  FitSize(image.width, image.height, maxSide, w, h);
  if (w == image.width && h == image.height) return image;
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y) {
    int y0 = 0, y1 = 0;
    Span(y, image.height, h, y0, y1);
    for (int x = 0; x < w; ++x) {
      int x0 = 0, x1 = 0;
      Span(x, image.width, w, x0, x1);
      // Colour premultiplied by alpha, alpha, and the count of pixels.
      uint64_t r = 0, g = 0, b = 0, a = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = image.pixel(sx, sy);
          // Weighting by alpha keeps the hidden colour of transparent pixels out of the average.
          // An opaque red and a fully transparent green pixel give pure red at alpha 128, not a
          // muddy mix.
          r += uint64_t{p[0]} * p[3];
          g += uint64_t{p[1]} * p[3];
          b += uint64_t{p[2]} * p[3];
          a += p[3];
        }
      }
      const auto n = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
      uint8_t* o = out.pixel(x, y);
      // A fully transparent block has a = 0; it becomes black instead of dividing by zero.
      o[0] = static_cast<uint8_t>(a ? (r + a / 2) / a : 0);
      o[1] = static_cast<uint8_t>(a ? (g + a / 2) / a : 0);
      o[2] = static_cast<uint8_t>(a ? (b + a / 2) / a : 0);
      o[3] = static_cast<uint8_t>((a + n / 2) / n);
    }
  }
  return out;
}

std::optional<Bitmap> DecodePng(const uint8_t* data, size_t size, int maxSide) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) return std::nullopt;
  // Checked before the bitmap is allocated, since the header alone decides how much memory that
  // takes.
  if (!ValidSize(static_cast<int>(png.image.width), static_cast<int>(png.image.height))) return std::nullopt;
  // Makes libpng convert whatever the file holds, palette or grey included, to four bytes per
  // pixel.
  png.image.format = PNG_FORMAT_RGBA;
  Bitmap out(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
  return Shrink(std::move(out), maxSide);
}

std::optional<Bitmap> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes.data(), bytes.size());
}

bool ReadPngSize(const std::string& path, int& width, int& height) {
  PngImage png;
  // Only the header is read, no pixels are decoded; width and height stay untouched on failure.
  if (!png_image_begin_read_from_file(&png.image, path.c_str())) return false;
  if (!ValidSize(static_cast<int>(png.image.width), static_cast<int>(png.image.height))) return false;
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
  // libpng reads as many bytes as the dimensions imply, so the buffer must match them exactly.
  if (!ValidSize(image.width, image.height) ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return std::nullopt;
  }
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width);
  png.image.height = static_cast<png_uint_32>(image.height);
  png.image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A first pass without an output buffer finds the encoded size; the second fills the buffer and
  // sets size to the bytes written.
  if (!png_image_write_get_memory_size(png.image, size, 0, image.rgba.data(), 0, nullptr))
    return std::nullopt;
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

bool WritePng(const std::string& path, const Bitmap& image) {
  // Encoding comes before the open, which truncates, so an image that cannot be encoded leaves an
  // existing file as it was.
  const auto bytes = EncodePng(image);
  if (!bytes) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return static_cast<bool>(out.flush());
}

}  // namespace engine
