/*
 * Steps the world by a fixed time; a predicate that already holds still costs one frame.
 */
#include "engine/time/runner.h"

#include "engine/core/world.h"

namespace engine {

int64_t HeadlessRunner::Run(World& world, int64_t frames, std::function<bool()> until) {
  int64_t n = 0;
  while (!quit_ && (frames <= 0 || n < frames)) {
    world.Frame(kFrameTime);
    ++n;
    if (until && until()) break;
  }
  return n;
}

}  // namespace engine
