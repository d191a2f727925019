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
  return 0;
}
