#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

// One data row: every field of the line, the key included as element 0.
using CsvRow = std::vector<std::string>;

// Rows by key, in file order of each key's first row.
class CsvTable {
 public:
  using Entry = std::pair<std::string, CsvRow>;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool ContainsKey(std::string_view key) const { return index_.find(key) != index_.end(); }
  // The row, or null.
  const CsvRow* Find(std::string_view key) const;
  // The row of a key that must exist (std::out_of_range naming it if not).
  const CsvRow& at(std::string_view key) const;
  const CsvRow& operator[](std::string_view key) const { return at(key); }

  std::vector<std::string> Keys() const;
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // Adds the row unless its key is already there; false if it was.
  bool Insert(std::string key, CsvRow row);

 private:
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> index_;
};

// The table text as the game stores it: lines split at line feeds only (a
// carriage return stays in the line's last field), the first two lines are
// headers, every later non-empty line is a row split at commas with no
// quoting or trimming, and a repeated key keeps its first row.
CsvTable ParseTable(std::string_view text);

// A table asset that is not in the built-in resource store.
class MissingAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CSVHelper {
 public:
  // The table text asset at resource path `path` ("Configs/Skin"), always from
  // the built-in resource store. MissingAssetError if there is none.
  static CsvTable Read(std::string_view path);
};

}  // namespace vorn
