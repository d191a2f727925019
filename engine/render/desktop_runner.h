#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/adaptive_quality.h"
#include "engine/render/renderer.h"
#include "engine/time/runner.h"
#include "engine/time/tick_clock.h"

namespace engine {

class GlWindow;

// The game in a window: a portrait view of the 720 x 1280 design size,
// scaled to fit and letterboxed when the window has another shape; the
// game's ticks paced by the real clock (TickClock), drawn at up to 60 fps
// (vsync where there is one) between the last two ticks; the mouse as the
// finger and the keys of the game. Input that came during a drawn frame is
// seen by the first tick of the next, once.
//
// The world's screen is the size of the view in pixels; pointer positions
// are pixels of the view with the origin at its bottom left.
class DesktopRunner final : public Runner {
 public:
  struct Options {
    std::string title = "Sinkhole";
    float heightFraction = 0.9f;  // of the display's usable height
    bool vsync = true;
    bool pauseOnFocusLoss = true;
    // Where frames cannot wait for the screen (no vsync, or a GL that draws
    // on the CPU), their times decide what is drawn (AdaptiveQuality):
    // `quality` Auto leaves out shadows, then optional effects, and, with
    // adaptiveResolution, draws fewer scene pixels (down to minRenderScale of
    // the width and height) while frames run late, and all again when they are early.
    QualityMode quality = QualityMode::Auto;
    bool adaptiveResolution = true;
    float minRenderScale = 0.6f;
    RendererOptions renderer;
  };
  DesktopRunner();
  explicit DesktopRunner(Options options);
  ~DesktopRunner() override;

  // Runs until a quit is requested (or `frames` ticks, or `until`, asked
  // after every tick). Returns the ticks run: 0 at once when no window can be
  // opened; error() says why.
  int64_t Run(World& world, int64_t frames = 0, std::function<bool()> until = {}) override;
  const std::string& error() const { return error_; }

  // The window's close button. Without a handler it ends the run; with one,
  // the handler decides (the game asks the player, then calls RequestQuit).
  void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
  // Focus changes, and pauses: the world stops while the window has no
  // focus (if pauseOnFocusLoss) and while it is minimised.
  void SetFocusHandler(std::function<void(bool focused)> handler) { onFocus_ = std::move(handler); }
  void SetPauseHandler(std::function<void(bool paused)> handler) { onPause_ = std::move(handler); }
  bool focused() const { return focused_; }
  bool paused() const { return paused_; }

  float renderScale() const;

  // Fits a design-sized view into a drawable area, keeping its shape.
  struct View {
    int x = 0, y = 0, width = 0, height = 0;
  };
  static View FitView(int drawableWidth, int drawableHeight, int designWidth = 720, int designHeight = 1280);

 private:
  void HandleEvents(World& world);
  void SetPaused(bool paused);
  void UpdateView(World& world);
  void DrawFrame(World& world);
  void Adapt(double frameMs);
  void WaitForNextFrame(double sinceStart);

  Options options_;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::string error_;
  View view_;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  float pixelRatio_ = 1;
  bool focused_ = true;
  bool minimised_ = false;
  bool paused_ = false;
  bool vsync_ = false;
  bool pointerDown_ = false;
  TickClock ticks_;
  std::unique_ptr<AdaptiveQuality> adaptive_;  // fed only where frames do not wait for the screen
  bool measured_ = false;
  std::function<void()> onClose_;
  std::function<void(bool)> onFocus_;
  std::function<void(bool)> onPause_;
};

}  // namespace engine
