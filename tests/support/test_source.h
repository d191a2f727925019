#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A folder of the tests' own files. Not found through __FILE__: the shared
// compiler cache hands the compiler paths relative to the build folder,
// which do not hold where CTest runs the tests.
inline std::filesystem::path TestSource(const std::string& folder) {
  return std::filesystem::path(SINKHOLE_ASSET_DIR).parent_path() / "tests" / folder;
}

}  // namespace testing_support
