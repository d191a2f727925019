#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class World;

// Drives a world's frames, each a tick of 1/60 s of the game's rules.
// Headless runs one after another, so that a run repeats exactly; the window
// (and PacedRunner) as many as a clock's time asks for, drawing the last.
class Runner {
 public:
  virtual ~Runner() = default;
  // Runs until the world asks to quit, `frames` frames have run (if > 0), or
  // `until` holds after a frame. Returns the number of frames run.
  virtual int64_t Run(World& world, int64_t frames = 0, std::function<bool()> until = {}) = 0;
  // Ends the run after the current frame.
  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 protected:
  bool quit_ = false;
};

class HeadlessRunner final : public Runner {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  int64_t Run(World& world, int64_t frames = 0, std::function<bool()> until = {}) override;
};

}  // namespace engine
