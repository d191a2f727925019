#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Canvas;
class Graphic;
class World;

// Where a graphic lies this frame, as its RectTransform and Graphic would
// answer one by one (rect(), GetScreenCorners(), GetWorldCorners(),
// ScreenClipRect()), worked out in one walk down its canvas's tree.
struct GraphicPlacement {
  Rect rect;                     // local rectangle space
  std::array<Vec2, 4> screen{};  // screen-space canvases: pixels, origin bottom left
  std::array<Vec3, 4> world{};   // world-space canvases
  std::optional<Rect> clip;      // screen-space canvases: the RectMask2D overlap
};

// One root canvas and the graphics it draws, back to front.
struct CanvasDrawList {
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
  // When asked for: one per graphic, in the same order.
  std::vector<GraphicPlacement> placements;
};

// What the UI draws this frame, back to front: world-space canvases, then
// screen-space canvases with a camera, then overlays; within each kind by
// sortingOrder, then in hierarchy order; inside a canvas in hierarchy order
// (an object before its children, earlier siblings first). Only active
// objects and enabled graphics and canvases count. The pointers are good
// until the scene changes; take them fresh each frame.
//
// A renderer draws each graphic of a screen-space canvas from its screen
// corners, clipped to its clip rectangle, in drawColor(); an Image's geometry
// comes from BuildMesh(rect) (local rectangle space, mapped through the same
// corners) with activeSprite() and material; a Text's from runs(), fontSize,
// alignment and the rectangle as its box. World-space canvases use the world
// corners. `placements` puts every RectTransform in step on the way down.
std::vector<CanvasDrawList> CollectUiDrawList(const World& world, bool placements = false);

}  // namespace engine
