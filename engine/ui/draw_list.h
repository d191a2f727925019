#pragma once

#include <vector>

namespace engine {

class Canvas;
class Graphic;
class World;

// One root canvas and the graphics it draws, back to front.
struct CanvasDrawList {
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
};

// What the UI draws this frame, back to front: world-space canvases, then
// screen-space canvases with a camera, then overlays; within each kind by
// sortingOrder, then in hierarchy order; inside a canvas in hierarchy order
// (an object before its children, earlier siblings first). Only active
// objects and enabled graphics and canvases count. The pointers are good
// until the scene changes; take them fresh each frame.
//
// A renderer draws each graphic of a screen-space canvas from
// rectTransform().GetScreenCorners() (pixels, origin bottom left), clipped
// to ScreenClipRect(), in drawColor(); an Image's geometry comes from
// BuildMesh() (local rectangle space, mapped through the same corners) with
// activeSprite() and material; a Text's from runs(), fontSize, alignment and
// the rectangle as its box. World-space canvases use GetWorldCorners().
std::vector<CanvasDrawList> CollectUiDrawList(const World& world);

}  // namespace engine
