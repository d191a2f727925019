/*
 * Checks path rewriting, platform folder names, title casing, file search and MD5 digests, mostly
 * through tables of inputs and expected results. Tests that need real files build them in a
 * TempFolder, which removes its tree when the test ends. The platform kind and the folder name
 * override are process-wide state, so tests that change them put them back before they finish.
 */
#include "framework/core/tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/platform.h"
#include "framework/core/path_tools.h"

namespace {

namespace fs = std::filesystem;
using engine::PlatformKind;
using vorn::SPathTools;
using vorn::STools;

// A folder of files that lives as long as the test.
class TempFolder {
 public:
  // The process id keeps test processes running side by side apart, and the counter separates
  // folders made within one process.
  TempFolder()
      : dir_(fs::temp_directory_path() /
             ("sinkhole-tools-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
    fs::create_directories(dir_);
  }
  ~TempFolder() {
    // The overload with an error code reports a failed removal there instead of throwing, since an
    // exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Write(const std::string& relative, const std::string& content) const {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the path is returned. Binary mode keeps the bytes exact, which the digests depend on.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  const fs::path& dir() const { return dir_; }

 private:
  static inline int counter_ = 0;
  fs::path dir_;
};

TEST(PathTools, ChangePathReplacesWholeSegmentsAndEndsWithASlash) {
  struct Case {
    const char *path, *cur, *target, *expected;
  };
  // Empty segments of the input are dropped, so "/a//b/" loses its leading slash and becomes
  // "a/x/". An empty target still keeps its place, which gives "a//". A path without segments
  // yields an empty string, with no closing slash.
  const Case cases[] = {
      {"a/b/c", "b", "x", "a/x/c/"},
      {"/a//b/", "b", "x", "a/x/"},
      {"b/a/b", "b", "Android", "Android/a/Android/"},
      {"a/bb/c", "b", "x", "a/bb/c/"},
      {"a/b", "b", "", "a//"},
      {"", "b", "x", ""},
      {"///", "b", "x", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SPathTools::GetChangePath(c.path, c.cur, c.target), c.expected) << c.path;
  }
}

TEST(PathTools, PlatformFolderNames) {
  struct Case {
    PlatformKind platform;
    const char* name;
  };
  const Case cases[] = {
      {PlatformKind::Desktop, "Linux"},
      {PlatformKind::Android, "Android"},
      {PlatformKind::IOS, "IOS"},
      {static_cast<PlatformKind>(42), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SPathTools::GetPlatformFolderName(c.platform), c.name);
    // A name set here wins over every platform, even the unknown value 42. It has to be cleared in
    // each pass, or the next case would see "Custom" in its first check.
    SPathTools::PlatformFolderName = "Custom";
    EXPECT_EQ(SPathTools::GetPlatformFolderName(c.platform), "Custom");
    SPathTools::PlatformFolderName.clear();
  }
}

TEST(PathTools, StorageFoldersEndWithTheCurrentPlatformFolder) {
  EXPECT_EQ(SPathTools::GetPlatformPersistentDataPath(), engine::DataFolder::Path() + "/Linux");
  EXPECT_EQ(SPathTools::GetAppFilePath(), SPathTools::GetPlatformPersistentDataPath());
  engine::Platform::SetForTesting(PlatformKind::Android);
  EXPECT_EQ(SPathTools::GetPlatformStreamingAssetsPathDataPath(),
            std::string(SINKHOLE_ASSET_DIR) + "/Android");
  // The checks above do not stop the test when they fail, so this line is reached and later tests
  // find the desktop platform again.
  engine::Platform::SetForTesting(PlatformKind::Desktop);
}

TEST(Tools, ToUpTitleUpperCasesTheFirstCharacterOnly) {
  struct Case {
    const char *in, *out;
  };
  // The rest of the string keeps its case, as "hELLO" shows, and a first character that is not an
  // ASCII letter passes unchanged.
  const Case cases[] = {
      {"", ""},           {"a", "A"},       {"Z", "Z"},       {"hello", "Hello"},
      {"hELLO", "HELLO"}, {"1abc", "1abc"}, {"中文", "中文"},
  };
  for (const Case& c : cases) EXPECT_EQ(STools::ToUpTitle(c.in), c.out) << c.in;
}

TEST(Tools, FindFileByNameMatchesTheNameWithoutExtensionExactly) {
  TempFolder folder;
  folder.Write("other.txt", "");
  folder.Write("Target2.png", "");
  // Written before the file under "a", so a search that followed creation order would return the
  // wrong one.
  folder.Write("b/Target.txt", "");
  folder.Write("a/deep/Target.png", "");
  const std::string root = folder.dir().string();
  EXPECT_EQ(STools::FindFileByName(root, "Target", false), "");
  // Subfolders in name order, at whatever depth.
  EXPECT_EQ(STools::FindFileByName(root, "Target", true), (folder.dir() / "a/deep/Target.png").string());
  EXPECT_EQ(STools::FindFileByName(root, "target", true), "");
  EXPECT_EQ(STools::FindFileByName(root, "Target2", false), (folder.dir() / "Target2.png").string());
  // A file of the folder itself comes before any in its subfolders.
  folder.Write("Target.json", "");
  // The same search returned a/deep/Target.png a moment ago; the new file in the root now takes
  // precedence.
  EXPECT_EQ(STools::FindFileByName(root, "Target", true), (folder.dir() / "Target.json").string());
  // A root that does not exist counts as nothing found and raises no error.
  EXPECT_EQ(STools::FindFileByName(root + "/missing", "Target", true), "");
}

TEST(Tools, Md5FileOfKnownContents) {
  TempFolder folder;
  struct Case {
    std::string content, md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      // Longer than one read, so the digest runs over several chunks.
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number gives each case a file of its own.
    const fs::path file = folder.Write("f" + std::to_string(n++), c.content);
    // Prints the size, because the content itself can be a million characters.
    EXPECT_EQ(STools::Md5File(file.string()), c.md5) << c.content.size() << " bytes";
  }
}

TEST(Tools, Md5FileFailureNamesTheReason) {
  TempFolder folder;
  const std::string missing = (folder.dir() / "missing.bin").string();
  const struct {
    std::string file, reason;
  } cases[] = {
      {missing, "No such file or directory"},
      {folder.dir().string(), "Is a directory"},
  };
  // The two cases fail at different points: a missing file cannot be opened, whereas Linux lets a
  // directory be opened for reading and refuses the read itself.
  for (const auto& c : cases) {
    try {
      STools::Md5File(c.file);
      // Reached only if nothing was thrown; it records the failure and lets the loop go on to the
      // next case.
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const vorn::Md5FileError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(message.rfind("md5file() fail, error:", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_NE(message.find(c.file), std::string::npos) << message;
    }
  }
}

}  // namespace
