/*
 * Uploads bitmaps as OpenGL textures and keeps those from the resource store for the life of the
 * cache. On a miss, Get takes the asset's bytes through DecodePng to UploadImage and stores the
 * outcome either way, so a failed path is not tried again. Uploads need a current OpenGL context.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>

#include "engine/assets/asset_source.h"
#include "engine/platform/log.h"

namespace engine::gl {

Texture UploadImage(const Bitmap& image, bool mipmaps, bool repeat) {
  // Pictures run from the top row down; textures from the bottom row up, so
  // that texture coordinate (0, 0) is the picture's bottom-left corner.
  const size_t row = static_cast<size_t>(image.width) * 4;
  // Rows must be packed, four bytes to a pixel. With a height of 3, rows 0, 1 and 2 are filled
  // from 2, 1 and 0.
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
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // The default minifying filter reads mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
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
