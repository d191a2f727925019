#include <dlfcn.h>

#include <initializer_list>

namespace {

// The GL driver is loaded and unloaded behind SDL's back. Once unloaded, the
// blocks its globals held look lost to the leak checker at exit; kept loaded
// (as it is in a running game), they are still reachable.
struct KeepDriversLoaded {
  KeepDriversLoaded() {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "swrast_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
  }
} keep;

}  // namespace
