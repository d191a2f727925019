// A TEST FIXTURE: a match process of the match server that hosts the dots of
// dot_match_host.h instead of the arena, for the front's tests.
#include <cstdlib>
#include <memory>
#include <string>

#include "dot_match_host.h"
#include "engine/platform/log.h"
#include "server/match_loop.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--match") return 2;
  // As quiet as the tests that start it.
  engine::SetLogToStderr(std::getenv("SINKHOLE_TEST_LOG") != nullptr);
  return sinkhole::server::RunMatchProcess(std::atoi(argv[2]), [](const sinkhole::server::MatchSetup& setup) {
    return std::make_unique<online_test::DotMatchHost>(setup);
  });
}
