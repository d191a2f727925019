/*
 * Runs the game in an SDL window by turning window events into game input, letting the tick clock
 * advance and draw the world, then swapping the picture and sleeping until the next one is due.
 * Run creates the window, then the renderer on its GL context, then the view, and takes them down
 * in reverse. The view rectangle and pixel ratio are shared state: UpdateView sets them,
 * HandleEvents uses them to place the pointer, and DrawFrame uses them to place the picture.
 * Drawing happens inside the tick clock's frame, through the world's render hook.
 */
#include "engine/render/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/gl_objects.h"
#include "engine/render/gl_window.h"
#include "engine/scene/render_components.h"

namespace engine {
namespace {
// Only the 9:16 shape of these matters to FitView; a quarter of each, 180 x 320, is also the
// smallest window allowed.
constexpr int kDesignWidth = 720;
constexpr int kDesignHeight = 1280;

// On false `key` is left unset, so the caller must not read it.
bool MapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_a: key = Key::A; return true;
    case SDLK_d: key = Key::D; return true;
    case SDLK_w: key = Key::W; return true;
    case SDLK_s: key = Key::S; return true;
    case SDLK_ESCAPE: key = Key::Escape; return true;
    case SDLK_AC_BACK: key = Key::Back; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_RETURN: key = Key::Return; return true;
    case SDLK_F3: key = Key::F3; return true;
    default: return false;
  }
}
}  // namespace

DesktopRunner::DesktopRunner() : DesktopRunner(Options{}) {}
DesktopRunner::DesktopRunner(Options options) : options_(std::move(options)) {}
// The renderer goes before the window because GL objects must be deleted while their context still
// exists.
DesktopRunner::~DesktopRunner() {
  renderer_.reset();
  window_.reset();
}

// The renderer lives only while Run does, so outside a run this answers full size.
float DesktopRunner::renderScale() const { return renderer_ ? renderer_->renderScale() : 1.0f; }

// The smaller of the two ratios wins, so the view touches two opposite edges and is centred
// between the others. A 1920 x 1080 area gives a scale of 0.84375, a view of 608 x 1080 and x =
// 656. An empty area gives an empty view; otherwise the clamp keeps each side at least one pixel
// and inside the area.
DesktopRunner::View DesktopRunner::FitView(int dw, int dh, int designWidth, int designHeight) {
  View v;
  if (dw <= 0 || dh <= 0 || designWidth <= 0 || designHeight <= 0) return v;
  const double scale = std::min(static_cast<double>(dw) / designWidth, static_cast<double>(dh) / designHeight);
  v.width = std::clamp(static_cast<int>(std::lround(designWidth * scale)), 1, dw);
  v.height = std::clamp(static_cast<int>(std::lround(designHeight * scale)), 1, dh);
  v.x = (dw - v.width) / 2;
  v.y = (dh - v.height) / 2;
  return v;
}

// Must run before input is read or a frame drawn, and again after each size change, or pointer
// positions and picture would disagree.
void DesktopRunner::UpdateView(World& world) {
  int ww = 0, wh = 0;
  window_->drawableSize(drawableWidth_, drawableHeight_);
  window_->windowSize(ww, wh);
  // Mouse events come in window units but the view is in pixels; on a screen with two pixels to
  // the unit this is 2.
  pixelRatio_ = ww > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(ww) : 1.0f;
  view_ = FitView(drawableWidth_, drawableHeight_, kDesignWidth, kDesignHeight);
  world.screen().width = view_.width;
  world.screen().height = view_.height;
  float ddpi = 0;
  // SDL returns 0 for success; when it cannot tell, the screen keeps the dpi it had.
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) world.screen().dpi = ddpi * pixelRatio_;
}

// Called after every batch of events, so the early return is what makes the handler hear changes
// only. The flag is set first, so a handler that asks paused() gets the new state.
void DesktopRunner::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause_) onPause_(paused);
}

void DesktopRunner::HandleEvents(World& world) {
  SDL_Event e;
  Input& input = world.input();
  // With a 1920 x 1080 drawable, a ratio of 1 and a view 608 wide at x = 656, the mouse at (960,
  // 270) becomes (304, 810). Points over the bars are clamped to the view's nearest edge.
  const auto toView = [&](int mx, int my) {
    // Window units to drawable pixels, then into the view, y up.
    const float px = static_cast<float>(mx) * pixelRatio_ - static_cast<float>(view_.x);
    const float py = static_cast<float>(drawableHeight_) - static_cast<float>(my) * pixelRatio_ -
                     static_cast<float>(view_.y);
    return Vec2(std::clamp(px, 0.0f, static_cast<float>(view_.width)),
                std::clamp(py, 0.0f, static_cast<float>(view_.height)));
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (onClose_) {
          onClose_();
        } else {
          RequestQuit();
        }
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Kept even when focus loss does not pause, since focused() and the handler report it
            // either way.
            focused_ = false;
            if (onFocus_) onFocus_(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            if (onFocus_) onFocus_(true);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Done within the loop, so pointer events later in the same batch already use the new
            // view.
            UpdateView(world);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          pointerDown_ = true;
          input.Queue(PointerEvent{PointerEvent::Press, toView(e.button.x, e.button.y)});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // A release counts only after a press was queued here, so the game never gets one without
        // its press.
        if (e.button.button == SDL_BUTTON_LEFT && pointerDown_) {
          pointerDown_ = false;
          input.Queue(PointerEvent{PointerEvent::Release, toView(e.button.x, e.button.y)});
        }
        break;
      case SDL_MOUSEMOTION:
        input.Queue(PointerEvent{PointerEvent::Move, toView(e.motion.x, e.motion.y)});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The system's auto-repeat is dropped: a held key gives one press and, later, one release.
        if (e.key.repeat) break;
        Key key;
        if (!MapKey(e.key.keysym.sym, key)) break;
        const bool pressed = e.type == SDL_KEYDOWN;
        input.Queue(KeyEvent{key, pressed});
        // Esc is the desktop's back key.
        if (key == Key::Escape) input.Queue(KeyEvent{Key::Back, pressed});
        break;
      }
      default:
        break;
    }
  }
  // Decided once the queue is empty, so focus lost and regained within one batch does not pause
  // the game.
  SetPaused(minimised_ || (options_.pauseOnFocusLoss && !focused_));
}

// The order of the test matters: where frames are not measured, their times never reach the ladder
// and the picture stays as Run set it.
void DesktopRunner::Adapt(double frameMs) {
  if (!measured_ || !adaptive_->AddFrame(frameMs)) return;
  const AdaptiveQuality::Step step = adaptive_->current();
  renderer_->SetQuality(step.quality);
  renderer_->SetRenderScale(step.renderScale);
  WriteLog(LogSeverity::Message, "the picture follows the frame times: now " + adaptive_->Describe());
}

// Until the moment of the next tick, so that each frame shows a tick as it
// is; no sooner than the target frame rate allows.
void DesktopRunner::WaitForNextFrame(double sinceStart) {
  // A target of zero or less counts as 60. Targets slower than the tick rate add the difference
  // between the two periods; for faster ones that difference is clamped to 0 and the next tick
  // alone sets the pace. The time already spent on this frame is taken off.
  const int target = RenderSettings::Current().targetFrameRate;
  const double period = 1.0 / (target > 0 ? target : 60);
  const double wait = ticks_.secondsToNextTick() + std::max(0.0, period - TickClock::kTick) - sinceStart;
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void DesktopRunner::DrawFrame(World& world) {
  // Bars around the view, then the world inside it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // glClear ignores the viewport but obeys the scissor and the colour mask, so both are reset
  // first or parts of the bars could keep old pixels.
  glViewport(0, 0, drawableWidth_, drawableHeight_);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  renderer_->Render(world, 0, view_.x, view_.y, view_.width, view_.height);
}

int64_t DesktopRunner::Run(World& world, int64_t frames, std::function<bool()> until) {
  GlWindow::Options wo;
  wo.title = options_.title;
  wo.height = kDesignHeight;
  wo.width = kDesignWidth;
  // The window is sized from the display once SDL runs; open it small first.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    int dw = 0, dh = 0;
    if (DisplayUsableSize(dw, dh)) {
      // A multiple of 16 rows keeps 9:16 exact, with no stray bar of one pixel.
      const int rows = static_cast<int>(static_cast<float>(dh) * options_.heightFraction) / 16 * 16;
      // With 1040 usable rows and a fraction of 0.9, 936 rounds down to 928 and the width is
      // exactly 522.
      wo.height = std::max(320, rows);
      wo.width = wo.height * kDesignWidth / kDesignHeight;
    }
  }
  window_ = GlWindow::Open(wo, error_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
  if (!window_) {
    WriteLog(LogSeverity::Error, "cannot open the game window: " + error_);
    return 0;
  }
  SDL_SetWindowMinimumSize(window_->window(), kDesignWidth / 4, kDesignHeight / 4);
  vsync_ = options_.vsync && window_->SetVsync(true);
  renderer_ = std::make_unique<Renderer>(options_.renderer);
  // With vsync the swap may wait for the screen, so the time would show the display's pace and not
  // the load; a software renderer is measured all the same.
  measured_ = !vsync_ || renderer_->softwareRenderer();
  adaptive_ = std::make_unique<AdaptiveQuality>(AdaptiveQuality::Settings{
      options_.quality, options_.adaptiveResolution, options_.minRenderScale, 1000.0 / 60});
  renderer_->SetQuality(adaptive_->current().quality);
  UpdateView(world);
  // The hook holds references to this runner and the world, so it is removed below before the
  // renderer goes.
  world.SetRenderHook([this, &world] { DrawFrame(world); });
  world.interpolation().SetTracking(true);

  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  int64_t n = 0;
  bool stopped = false;
  // The tick clock asks this after each tick, so a run of 3 ticks ends on the third even in the
  // middle of a frame. `until` is not asked once a quit or the tick limit has decided.
  const auto stop = [&] {
    ++n;
    stopped = quit_ || (frames > 0 && n >= frames) || (until && until());
    return stopped;
  };
  ticks_.Restart();
  auto last = Clock::now();
  while (!stopped) {
    HandleEvents(world);
    if (quit_) break;
    if (paused_) {
      // Nothing moves; keep the last picture and wait for the window.
      SDL_WaitEventTimeout(nullptr, 100);
      // Both clocks start afresh, or the whole pause would be caught up as ticks on resuming.
      ticks_.Restart();
      last = Clock::now();
      continue;
    }
    const auto start = Clock::now();
    // Measured from start to start, so the sleep and the swap of the last frame count as game
    // time.
    const int ran = ticks_.RunFrame(world, seconds(start - last), stop);
    last = start;
    if (stopped) break;
    if (ran > 0) {
      window_->Swap();
      // Taken after the swap but before the sleep, so idle time does not pass for load.
      Adapt(seconds(Clock::now() - start) * 1000.0);
    }
    WaitForNextFrame(seconds(Clock::now() - start));
  }
  world.interpolation().SetTracking(false);
  world.SetRenderHook({});
  renderer_.reset();
  window_.reset();
  return n;
}

}  // namespace engine
