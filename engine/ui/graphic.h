#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/platform/image.h"
#include "engine/tween/tween.h"

namespace engine {

class Canvas;
class RectTransform;

enum class GraphicKind { Image, RawImage, Text };

// Something a canvas draws: a coloured rectangle (image, raw image) or text.
// A renderer draws color × tint, where tint is what a button's colour
// transition sets; colour tweens work on color.
class Graphic : public Component, public ColorTarget {
 public:
  Color color{1, 1, 1, 1};
  // Hit by the event system's raycasts (and so receives pointer events).
  bool raycastTarget = true;
  // Shader or material name for a special look ("UI/Grey" to dim a locked
  // picture); empty for the default UI shader.
  std::string material;
  // Set by selectable colour transitions; white when none.
  Color tint{1, 1, 1, 1};

  virtual GraphicKind kind() const = 0;

  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
  Color drawColor() const;

  RectTransform& rectTransform() const;
  // The nearest canvas above (or on) the object, or nullptr.
  Canvas* canvas() const;

  // Drawn this frame: enabled, on an active object.
  bool visible() const { return isActiveAndEnabled(); }
  // Whether the screen pixel falls on this graphic: inside its rectangle and
  // inside every clipping rectangle above it.
  bool Raycast(const Vec2& screen) const;
  // The screen-pixel rectangle that clips this graphic (the overlap of every
  // RectMask2D above it), or nothing when it is not clipped.
  std::optional<Rect> ScreenClipRect() const;

  void OnCreate() override;
};

// A vertex of a widget's geometry: position in the graphic's local rectangle
// space, texture coordinate in [0, 1].
struct UiVertex {
  Vec2 position;
  Vec2 uv;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// fillOrigin values: Horizontal 0 left, 1 right. Vertical 0 bottom, 1 top.
// Radial90 0 bottom left, 1 top left, 2 top right, 3 bottom right.
// Radial180 and Radial360 0 bottom, 1 left / right (180 / 360), 2 top,
// 3 right / left: as the mainstream engine numbers them.

// A sprite (a texture resource path) stretched over the rectangle, possibly
// partly filled.
class Image final : public Graphic {
 public:
  std::string sprite;
  // Shown instead of sprite while not empty (sprite-swap transitions).
  std::string overrideSprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;

  GraphicKind kind() const override { return GraphicKind::Image; }
  const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]

  // Triangles (three vertices each, counter-clockwise) covering what is
  // shown: the whole rectangle, or its filled part.
  std::vector<UiVertex> BuildMesh() const;
  // The same for the rectangle `rect` (rectTransform().rect(), when known).
  std::vector<UiVertex> BuildMesh(const Rect& rect) const;

 private:
  float fillAmount_ = 1;
};

// A texture shown as it is, with a texture rectangle.
class RawImage final : public Graphic {
 public:
  std::string texture;  // resource path
  // A picture made at run time (a downloaded icon); shown instead of
  // `texture` while set.
  std::shared_ptr<const Bitmap> bitmap;
  Rect uvRect{0, 0, 1, 1};
  GraphicKind kind() const override { return GraphicKind::RawImage; }
};

// Clips the graphics below it to its rectangle (drawing and hit tests).
class RectMask2D final : public Component {};

}  // namespace engine
