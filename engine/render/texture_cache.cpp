#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_source.h"
#include "engine/platform/log.h"

namespace engine::gl {

namespace {
// The next smaller picture of a mipmap chain, made as a GL blits it: each
// texel filtered bilinearly from the larger picture at its centre (for
// even sizes, the mean of a 2 x 2 block). Made here rather than by the GL,
// which on a software renderer compiles and runs a drawing program for it,
// tens of milliseconds at start-up.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& pixels, int w, int h, int& nw, int& nh) {
  nw = std::max(1, w / 2);
  nh = std::max(1, h / 2);
  std::vector<uint8_t> out(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
  const auto at = [&](int x, int y, int c) {
    return static_cast<float>(pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + c]);
  };
  const auto tap = [](float p, int size, int& i0, int& i1) {
    const float f = std::clamp(p, 0.0f, static_cast<float>(size - 1));
    i0 = static_cast<int>(std::floor(f));
    i1 = std::min(i0 + 1, size - 1);
    return f - static_cast<float>(i0);
  };
  for (int y = 0; y < nh; ++y) {
    int y0 = 0, y1 = 0;
    const float fy = tap((static_cast<float>(y) + 0.5f) * static_cast<float>(h) / static_cast<float>(nh) - 0.5f, h, y0, y1);
    for (int x = 0; x < nw; ++x) {
      int x0 = 0, x1 = 0;
      const float fx = tap((static_cast<float>(x) + 0.5f) * static_cast<float>(w) / static_cast<float>(nw) - 0.5f, w, x0, x1);
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
        const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
        out[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 + c] =
            static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
      }
    }
  }
  return out;
}
}  // namespace

Texture UploadImage(const Bitmap& image, bool mipmaps, bool repeat) {
  // Pictures run from the top row down; textures from the bottom row up, so
  // that texture coordinate (0, 0) is the picture's bottom-left corner.
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> flipped(image.rgba.size());
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row, row,
                flipped.data() + static_cast<size_t>(y) * row);
  }
  Texture t = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (!mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return t;
  }
  std::vector<uint8_t> level = std::move(flipped);
  int w = image.width, h = image.height;
  for (GLint i = 1; w > 1 || h > 1; ++i) {
    int nw = 0, nh = 0;
    level = HalfSize(level, w, h, nw, nh);
    w = nw;
    h = nh;
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  return t;
}

GLuint TextureCache::white() {
  if (!white_.texture) {
    Bitmap img(1, 1);
    img.rgba = {255, 255, 255, 255};
    white_.texture = UploadImage(img, false, true);
    white_.width = white_.height = 1;
  }
  return white_.texture.get();
}

// The reference stays valid while the cache lives, since map entries do not move and none is
// erased. A failed load has no texture and a size of 0 by 0.
const LoadedTexture& TextureCache::Get(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  LoadedTexture loaded;
  const auto asset =
      std::dynamic_pointer_cast<const TextureAsset>(AssetSource::Lookup(path, AssetKind::Texture));
  const auto bytes = asset ? asset->Bytes() : nullptr;
  std::optional<Bitmap> image;
  if (bytes) image = DecodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  if (image) {
    loaded.texture = UploadImage(*image, true, true);
    loaded.width = image->width;
    loaded.height = image->height;
  } else {
    WriteLog(LogSeverity::Warning, "no picture '" + std::string(path) + "'; drawn white");
  }
  return textures_.emplace(std::string(path), std::move(loaded)).first->second;
}

}  // namespace engine::gl
