/*
 * Turns table text into rows that can be looked up by key. Read loads the asset, ParseTable cuts
 * it into lines and fields, and Insert appends each row to entries_ and records its position in
 * index_. Rows are not removed or reordered, so those positions stay valid.
 */
#include "framework/core/csv_helper.h"

#include "engine/assets/resource_store.h"

namespace vorn {
namespace {
// Splits at every separator; n separators give n + 1 parts, empty ones included.
template <class Each>
void SplitAt(std::string_view text, char separator, Each&& each) {
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      each(text.substr(start));
      return;
    }
    each(text.substr(start, end - start));
    start = end + 1;
  }
}
}  // namespace

const CsvRow* CsvTable::Find(std::string_view key) const {
  const auto found = index_.find(key);
  // The pointer leads into entries_, so a later Insert may invalidate it.
  return found == index_.end() ? nullptr : &entries_[found->second].second;
}

const CsvRow& CsvTable::at(std::string_view key) const {
  const CsvRow* row = Find(key);
  if (!row) throw std::out_of_range("table has no row with key: " + std::string(key));
  return *row;
}

std::vector<std::string> CsvTable::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, row] : entries_) keys.push_back(key);
  return keys;
}

bool CsvTable::Insert(std::string key, CsvRow row) {
  if (ContainsKey(key)) return false;
  // The index goes first: size() is still the new row's position, and key has not been moved from
  // yet.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(row));
  return true;
}

CsvTable ParseTable(std::string_view text) {
  CsvTable table;
  size_t lineIndex = 0;
  SplitAt(text, '\n', [&](std::string_view line) {
    // Blank lines are counted too, so one among the first two uses up a header place.
    const bool header = lineIndex++ < 2;
    if (header || line.empty()) return;
    CsvRow row;
    SplitAt(line, ',', [&](std::string_view field) { row.emplace_back(field); });
    std::string key = row.front();
    table.Insert(std::move(key), std::move(row));
  });
  return table;
}

CsvTable CSVHelper::Read(std::string_view path) {
  const auto asset = engine::ResourceStore::LoadText(path);
  if (!asset) throw MissingAssetError("no table text asset at resource path: " + std::string(path));
  return ParseTable(asset->text());
}

}  // namespace vorn
