#include "engine/platform/memory.h"

#include <malloc.h>

namespace engine {

void GiveLargeBlocksBack() {
  // A fixed threshold also stops the C library from moving it.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

}  // namespace engine
