#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn {

// Md5File could not read the file.
class Md5FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Small text and file helpers.
class STools {
 public:
  // The text with its first character upper-cased (ASCII letters; other
  // characters have no case here and stay as they are).
  static std::string ToUpTitle(std::string_view content);
  // Full path of the first file below folder `path` (its subfolders too when
  // `recursive`) whose name without extension is exactly `name`; empty if
  // none or if the folder cannot be read. Files of a folder come before its
  // subfolders, each in name order.
  static std::string FindFileByName(const std::string& path, std::string_view name, bool recursive);
  // MD5 of the file's bytes as 32 lower-case hex digits. Md5FileError
  // "md5file() fail, error:" + the reason when the file cannot be read.
  static std::string Md5File(const std::string& file);
};

}  // namespace vorn
