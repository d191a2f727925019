// Screenshots come from outside as JPEG: decoding any bytes must end in a
// picture of a sane size or nothing, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "engine/platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto img = engine::DecodeJpeg(data, size);
  if (img && (img->width <= 0 || img->height <= 0 || img->width > engine::kMaxImageSide ||
              img->height > engine::kMaxImageSide ||
              img->rgba.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4)) {
    __builtin_trap();
  }
  // Decoded at a reduced scale and shrunk, it fits the bound it was asked for.
  const auto fitted = engine::DecodeJpeg(data, size, 37);
  if (fitted &&
      (fitted->width > 37 || fitted->height > 37 || fitted->width <= 0 || fitted->height <= 0 ||
       fitted->rgba.size() != static_cast<size_t>(fitted->width) * static_cast<size_t>(fitted->height) * 4)) {
    __builtin_trap();
  }
  return 0;
}
