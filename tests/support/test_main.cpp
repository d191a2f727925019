#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/log.h"

namespace {

// The drivers the program's tests are meant to run with ("NAME=value ..."),
// unless the caller's environment already names its own.
void SetTestEnvironment(std::string_view settings) {
  while (!settings.empty()) {
    const size_t end = std::min(settings.find(' '), settings.size());
    const std::string_view one = settings.substr(0, end);
    if (const size_t eq = one.find('='); eq != std::string_view::npos) {
      setenv(std::string(one.substr(0, eq)).c_str(), std::string(one.substr(eq + 1)).c_str(), 0);
    }
    settings.remove_prefix(std::min(end + 1, settings.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SINKHOLE_TEST_ENV
  SetTestEnvironment(SINKHOLE_TEST_ENV);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through sinks; the console stays readable.
  engine::SetLogToStderr(std::getenv("SINKHOLE_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
