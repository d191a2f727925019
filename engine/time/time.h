#pragma once

#include <cstdint>

namespace engine {

// Frame timing of the world. Game time (time, deltaTime) is scaled by
// timeScale; unscaled values follow the runner's clock.
struct Time {
  float timeScale = 1.0f;
  float fixedDeltaTime = 1.0f / 60.0f;
  // Longest frame the world accepts; a hitch never runs hundreds of fixed steps.
  float maximumDeltaTime = 1.0f / 3.0f;

  float deltaTime = 0;          // scaled; inside a fixed step: fixedDeltaTime
  float unscaledDeltaTime = 0;
  double time = 0;              // scaled seconds since the world started
  double unscaledTime = 0;
  double fixedTime = 0;         // scaled time of the last fixed step
  int64_t frameCount = 0;       // frames completed before this one
  bool inFixedStep = false;
  // A window that falls behind runs several frames (ticks) for each picture
  // it draws: whether this one's picture is drawn. Every headless frame counts.
  bool drawn = true;
};

}  // namespace engine
