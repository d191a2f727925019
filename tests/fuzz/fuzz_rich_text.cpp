// Label texts come from tables and from the promotion server: the rich-text
// parser must never crash, and its runs must spell exactly the stripped text,
// which is never longer than the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::Color base{0.5f, 0.5f, 0.5f, 0.5f};
  const auto runs = engine::ParseRichText(text, base);
  std::string joined;
  for (const engine::TextRun& r : runs) {
    if (r.text.empty()) std::abort();
    if (r.color.a > base.a + 1e-6f || r.size < 0) std::abort();
    joined += r.text;
  }
  if (joined != engine::StripRichText(text) || joined.size() > size) std::abort();
  return 0;
}
