#include "engine/platform/memory.h"

#include <malloc.h>

namespace engine {

void GiveLargeBlocksBack() {
  // Fixed thresholds also stop the C library from moving them. Smaller
  // blocks stay in the heap, whose top goes back only past 2 MB free: the
  // driver's blocks of a few hundred KB, made and freed every frame, would
  // otherwise cost fresh pages each time.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
}

}  // namespace engine
