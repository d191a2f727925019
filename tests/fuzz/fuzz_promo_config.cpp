// The promotion server's "config.txt" (and the cache's copy of it) comes
// from outside: reading it must never crash, every game it keeps must stay
// inside the cache, and the cache's copy must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/promotion/ad_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = sinkhole::ParseConfigs(text);
  if (!table) return 0;
  for (const sinkhole::AdConfig& c : *table) {
    if (!sinkhole::IsSafePackageId(c.Pkg)) std::abort();
    if (table->Find(c.Pkg) != &c) std::abort();
  }
  const auto back = sinkhole::ParseConfigs(sinkhole::LocalConfigText(text, *table));
  if (!back || back->size() != table->size()) std::abort();
  for (const sinkhole::AdConfig& c : *table) {
    const sinkhole::AdConfig* b = back->Find(c.Pkg);
    if (!b || b->GameName != c.GameName || b->Url != c.Url || b->IconCode != c.IconCode ||
        b->DesCode != c.DesCode || b->IsVideo || b->IsBanner) {
      std::abort();
    }
  }
  return 0;
}
