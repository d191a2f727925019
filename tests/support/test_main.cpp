#include <gtest/gtest.h>

#include "engine/platform/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through sinks; the console stays readable.
  engine::SetLogToStderr(std::getenv("SINKHOLE_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
