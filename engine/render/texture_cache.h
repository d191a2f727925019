#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/image.h"
#include "engine/render/gl_objects.h"

namespace engine::gl {

struct LoadedTexture {
  Texture texture;
  int width = 0;
  int height = 0;
};

Texture UploadImage(const Bitmap& image, bool mipmaps, bool repeat);

// Pictures of the resource store by path, decoded and uploaded once. A path
// that names no readable picture draws as plain white (logged once).
class TextureCache {
 public:
  const LoadedTexture& Get(std::string_view path);
  GLuint white();

 private:
  std::map<std::string, LoadedTexture, std::less<>> textures_;
  LoadedTexture white_;
};

}  // namespace engine::gl
