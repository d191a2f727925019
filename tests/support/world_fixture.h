#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/time/time.h"

namespace testing_support {

// A fresh engine world per test, stepped with the headless 1/60 s frame.
class WorldTest : public ::testing::Test {
 public:
  void SetUp() override { world = std::make_unique<engine::World>(); }
  void TearDown() override { world.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  std::unique_ptr<engine::World> world;
};

}  // namespace testing_support
