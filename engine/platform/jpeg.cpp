#include <csetjmp>

// clang-format off
// jpeglib.h needs size_t and FILE declared before it; jerror.h names its
// message codes (JWRN_JPEG_EOF) and comes after it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "engine/platform/image.h"

namespace engine {
namespace {

// Progressive files may hold thousands of scans, each of which reworks the
// whole picture; real pictures need a handful.
constexpr int kMaxScans = 256;

// libjpeg reports a fatal error by calling error_exit, which must not return.
// It jumps back into Decode, whose frame holds only C objects, so the jump
// skips no destructor.
struct ErrorJump {
  jpeg_error_mgr mgr;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}
void Silent(j_common_ptr) {}

// Warnings pass, but a file that ends early would come out half grey: that
// picture is refused.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JumpOut(cinfo);
}

void LimitScans(j_common_ptr cinfo) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) JumpOut(cinfo);
}

// The largest of libjpeg's reductions (1/2, 1/4, 1/8) that still leaves the
// picture at least as large as it is wanted: the rest is left to Shrink.
unsigned Reduction(int w, int h, int maxSide) {
  int fitW = 0, fitH = 0;
  FitSize(w, h, maxSide, fitW, fitH);
  unsigned denom = 1;
  while (denom < 8 && (w + 2 * static_cast<int>(denom) - 1) / (2 * static_cast<int>(denom)) >= fitW &&
         (h + 2 * static_cast<int>(denom) - 1) / (2 * static_cast<int>(denom)) >= fitH) {
    denom *= 2;
  }
  return denom;
}

bool Decode(const uint8_t* data, size_t size, int maxSide, Bitmap* out) {
  jpeg_decompress_struct cinfo;
  ErrorJump err;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpOut;
  err.mgr.output_message = Silent;
  err.mgr.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) JumpOut(reinterpret_cast<j_common_ptr>(&cinfo));
  const auto w = static_cast<int>(cinfo.image_width), h = static_cast<int>(cinfo.image_height);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    JumpOut(reinterpret_cast<j_common_ptr>(&cinfo));
  cinfo.out_color_space = JCS_EXT_RGBA;
  cinfo.scale_num = 1;
  cinfo.scale_denom = Reduction(w, h, maxSide);
  jpeg_start_decompress(&cinfo);
  const auto outW = static_cast<int>(cinfo.output_width);
  *out = Bitmap(outW, static_cast<int>(cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row =
        out->rgba.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(outW) * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool IsJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}
bool IsPng(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8) return false;
  for (int i = 0; i < 8; ++i) {
    if (data[i] != kSignature[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Bitmap> DecodeJpeg(const uint8_t* data, size_t size, int maxSide) {
  if (!data || !IsJpeg(data, size)) return std::nullopt;
  Bitmap out;
  if (!Decode(data, size, maxSide, &out)) return std::nullopt;
  return Shrink(std::move(out), maxSide);
}

std::optional<Bitmap> DecodeImage(const uint8_t* data, size_t size, int maxSide) {
  if (!data) return std::nullopt;
  if (IsPng(data, size)) return DecodePng(data, size, maxSide);
  if (IsJpeg(data, size)) return DecodeJpeg(data, size, maxSide);
  return std::nullopt;
}

bool LooksLikeImage(const uint8_t* data, size_t size) {
  return data && (IsPng(data, size) || IsJpeg(data, size));
}

}  // namespace engine
