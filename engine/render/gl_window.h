#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// An SDL window with an OpenGL 3.3 core context (depth, stencil, double
// buffered), made current on creation. Opening one starts SDL's video part;
// closing the last one stops it.
class GlWindow {
 public:
  struct Options {
    std::string title = "Sinkhole";
    int width = 720;   // window units (points on high-DPI screens)
    int height = 1280;
    bool hidden = false;
    bool resizable = true;
    bool highDpi = true;
  };
  // Nothing when SDL has no video, or no window or context of that kind; the
  // reason is in `error`.
  static std::unique_ptr<GlWindow> Open(const Options& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  void drawableSize(int& width, int& height) const;
  void windowSize(int& width, int& height) const;
  void Swap();
  // Asks for vsync; false where the driver has none.
  bool SetVsync(bool on);

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

// The usable size of the first display in window units, or nothing.
bool DisplayUsableSize(int& width, int& height);

}  // namespace engine
