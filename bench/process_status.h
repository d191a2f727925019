#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// A field of this process's /proc status, in kB ("VmRSS:" the resident
// memory, "VmHWM:" its peak); 0 when it is missing.
inline long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return 0;
}

}  // namespace bench
