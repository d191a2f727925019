// The table parser over arbitrary text: it must never crash, and every row
// it keeps must be reachable by its own key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "framework/core/csv_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vorn::CsvTable table = vorn::ParseTable(text);
  std::set<std::string_view> keys;
  size_t fields = 0;
  for (const auto& [key, row] : table) {
    if (row.empty() || row.front() != key) std::abort();
    if (table.Find(key) != &row) std::abort();
    if (!keys.insert(key).second) std::abort();
    for (const auto& field : row) {
      if (field.find(',') != std::string::npos || field.find('\n') != std::string::npos) std::abort();
      fields += field.size();
    }
  }
  if (table.size() != keys.size() || fields > size) std::abort();
  return 0;
}
