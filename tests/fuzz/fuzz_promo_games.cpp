// The promotion server's "games.txt" and "version.txt" come from outside:
// reading them must never crash, and what they yield must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/promotion/ad_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto app = sinkhole::ParseGames(text, "com.vornsoft.qbrmz");
  // Listed means a line after the first names the app.
  if (app && text.find("com.vornsoft.qbrmz") == std::string_view::npos) std::abort();
  if (const auto v = sinkhole::ParseVersion(text)) {
    if (*v < 0) std::abort();
    // The same version with a line end after it reads the same.
    if (sinkhole::ParseVersion(std::string(text) + "\r\n") != v) std::abort();
  }
  return 0;
}
