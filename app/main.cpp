#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/random.h"
#include "engine/time/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = sinkhole::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sinkhole: %s\n%s", error.c_str(), sinkhole::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", sinkhole::Usage().c_str());
    return 0;
  }
  if (!options->dataDir.empty()) engine::DataFolder::Set(options->dataDir);
  if (options->seed) engine::Random::Seed(*options->seed);

  engine::World world;
  engine::HeadlessRunner runner;
  const int64_t frames = options->frames > 0 ? options->frames : 600;
  const int64_t ran = runner.Run(world, frames);
  std::printf("ran %lld frames\n", static_cast<long long>(ran));
  return 0;
}
