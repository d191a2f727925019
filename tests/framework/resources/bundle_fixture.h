/*
 * Gives the bundle tests a world with its own bundle folders, and helpers that write zips,
 * manifests and broken files into them. The fixture points the manager's static paths and load
 * mode at those folders and collects log lines, which tests then count or search. These settings
 * are shared by the whole process, so TearDown sets them back. Tests write their bundles after
 * SetUp and before the first load that needs them.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_source.h"
#include "engine/platform/log.h"
#include "framework/core/log.h"
#include "framework/core/path_tools.h"
#include "framework/resources/asset_bundle_manager.h"
#include "framework/resources/sresources.h"
#include "support/world_fixture.h"

namespace bundle_tests {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip file with these entries, in this order, as the bundle builder
// writes one; names are written as given, unsafe ones included.
inline void WriteZip(const fs::path& file, const Entries& entries) {
  fs::create_directories(file.parent_path());
  // Removes an earlier file so that no old entries can mix with the new ones.
  fs::remove(file);
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr) << file;
  for (const auto& [name, bytes] : entries) {
    // libzip neither copies nor frees the buffer when the last argument is 0. The data is read in
    // zip_close, so the entries must live until then, which is why the loop binds them by
    // reference.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name << ": " << zip_strerror(z);
  }
  ASSERT_EQ(zip_close(z), 0) << file;
}

inline void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The manifest bundle: every bundle with its direct dependencies.
inline void WriteManifest(const fs::path& folder,
                          const std::map<std::string, std::vector<std::string>>& bundles) {
  nlohmann::json doc;
  // Starting with an empty object makes a manifest without bundles read {} instead of null.
  doc["bundles"] = nlohmann::json::object();
  for (const auto& [name, deps] : bundles) doc["bundles"][name] = deps;
  WriteZip(folder / vorn::SPathTools::GetPlatformFolderName(), {{"AssetBundleManifest.json", doc.dump()}});
}

inline std::string Json(const std::string& name) { return R"({"name": ")" + name + R"("})"; }

// The bundle manager in a fresh world, with a shipped and a persistent
// folder of its own and every framework log line kept.
class BundleTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("sinkhole-bundles-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    shipped = root / "shipped";
    persistent = root / "persistent";
    fs::create_directories(shipped);
    fs::create_directories(persistent);
    vorn::SAssetBundleManager::SetShippedBundlePath(shipped.string());
    vorn::SAssetBundleManager::AssetBundlePath = persistent.string();
    vorn::SResources::Mode = vorn::LoadMode::Assetbundle;
    // Every log level is switched on, since a line that is filtered out would make a count wrong.
    vorn::Log::IsOpen = vorn::Log::IsDebug = vorn::Log::IsWarning = vorn::Log::IsError =
        vorn::Log::IsCritical = true;
    sink = engine::AddLogSink([this](engine::LogSeverity, std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    // The world goes first, while the log sink and the folders still exist, because closing
    // bundles may log. The sink holds a pointer to this fixture and must be removed before the
    // fixture is destroyed.
    world.reset();  // the manager closes what is open
    engine::RemoveLogSink(sink);
    vorn::SAssetBundleManager::SetShippedBundlePath("");
    vorn::SAssetBundleManager::AssetBundlePath.clear();
    vorn::SResources::Mode = vorn::LoadMode::Resources;
    engine::AssetSource::Install(nullptr);
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(root, ec);
  }

  // Lines that contain `text`.
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  // The first line that contains `text`, or -1.
  int IndexOf(const std::string& text) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  static bool Open(const std::string& bundleFile) {
    return vorn::SAssetBundleManager::IsLoadAssetBundle(bundleFile);
  }
  // A bundle without a relation gives an empty list, the same answer as one that has no
  // dependents.
  static std::vector<std::string> Dependents(const std::string& bundleFile) {
    const auto* r = vorn::SAssetBundleManager::FindRelation(bundleFile);
    return r ? r->GerReference() : std::vector<std::string>{};
  }

  fs::path root, shipped, persistent;
  std::vector<std::string> lines;
  int sink = 0;
};

// Runs the bundle builder; its exit status.
inline int RunBuilder(const fs::path& assets, const fs::path& out) {
  const std::string cmd = "python3 '" + std::string(SINKHOLE_ASSET_DIR) +
                          "/../tools/bundles/build.py' --assets '" + assets.string() + "' --out '" +
                          out.string() + "' 2>/dev/null";
  // This is the raw status from std::system, so compare it only with 0. The builder's error output
  // is discarded.
  return std::system(cmd.c_str());
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bundle_tests
