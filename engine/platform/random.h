#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random generator of the game (--seed N), so that runs and tests repeat.
class Random {
 public:
  static void Seed(uint64_t seed) { engine().seed(seed); }
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine());
  }
  // Uniform float in [min, max].
  static float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(engine());
  }
  static float Value() { return Range(0.0f, 1.0f); }

 private:
  static std::mt19937_64& engine() {
    static std::mt19937_64 e(20261223);
    return e;
  }
};

}  // namespace engine
