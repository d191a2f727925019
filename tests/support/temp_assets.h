/*
 * Points the shared resource store at a new temporary folder, and on destruction restores the root
 * it found and deletes the folder. Since each instance remembers the root before it, nested ones
 * must end in reverse order.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/resource_store.h"

namespace testing_support {

// A throw-away asset folder that the resource store reads while it lives.
class TempAssets {
 public:
  TempAssets() {
    dir_ = std::filesystem::temp_directory_path() /
           ("sinkhole-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_);
    previous_ = engine::ResourceStore::Root();
    engine::ResourceStore::SetRoot(dir_.string());
  }
  ~TempAssets() {
    engine::ResourceStore::SetRoot(previous_);
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Write(const std::string& relative, const std::string& content) {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    // Lets the store notice files written after SetRoot.
    engine::ResourceStore::Reload();
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path dir_;
  std::string previous_;
};

}  // namespace testing_support
