#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

// Drawing for quick on-screen diagnostics, asked for once per drawn frame
// before anything is drawn and drawn over every camera and canvas.
class Gui {
 public:
  virtual ~Gui() = default;
  // Text in a rectangle of screen pixels with the origin at the top left,
  // from its top-left corner, without a background.
  virtual void Label(const Rect& rect, std::string_view text, const Color& color, int fontSize) = 0;
};

// A component that draws through Gui. Headless runs never call it.
class GuiComponent : public Component {
 public:
  virtual void OnGUI(Gui& gui) = 0;
  int liveListSlot() const override { return World::LiveSlot<GuiComponent>(); }
};

}  // namespace engine
