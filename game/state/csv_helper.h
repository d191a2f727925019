#pragma once

#include <string_view>

#include "framework/core/csv_helper.h"

namespace sinkhole {

// The game's own table reader, the same as the framework's.
class CSVHelper {
 public:
  static vorn::CsvTable Read(std::string_view path) { return vorn::CSVHelper::Read(path); }
};

}  // namespace sinkhole
