#pragma once

#include "engine/core/component.h"
#include "engine/render/graphics.h"

namespace engine {

// A full-screen step after a camera has drawn: the renderer hands every
// enabled effect on the camera's object, in component order, the picture so
// far and a picture to write. An effect that writes nothing leaves the
// destination as it was (cleared).
class ImageEffect : public Component {
 public:
  virtual void OnRenderImage(const RenderTexture& source, const RenderTexture& destination) = 0;
  // Asks the renderer for the camera's view-space normals and depth
  // ("_CameraDepthNormalsTexture" on effect materials).
  bool wantsDepthNormals = false;
  // Only dresses the picture: left out when the renderer must save time
  // (RenderQuality). An effect that tells the player something is not.
  virtual bool optional() const { return false; }
};

}  // namespace engine
