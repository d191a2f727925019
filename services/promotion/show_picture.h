#pragma once

#include <memory>

#include "engine/platform/image.h"
#include "engine/ui/graphic.h"

namespace sinkhole {

// Puts a downloaded picture into a raw image. The panels' raw images are
// see-through until they get one, so that a missing icon or screenshot
// leaves the frame behind it showing instead of a white square.
inline void ShowPicture(engine::RawImage* raw, std::shared_ptr<const engine::Bitmap> picture) {
  if (!raw || !picture) return;
  raw->bitmap = std::move(picture);
  raw->color.a = 1;
}

}  // namespace sinkhole
