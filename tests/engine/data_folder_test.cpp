/*
 * Exercises the file handling around a player's data against a real temporary folder: reading a
 * file with a size limit, locking a folder, and choosing the data folder. Each test gets an empty
 * folder that is removed afterwards. The cases use real pipes, folders and processes, so expected
 * error texts include the system's own messages.
 */
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;
using engine::PlayerFile;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    // Anything left under the same name by an earlier run is cleared first.
    dir = fs::temp_directory_path() / ("sinkhole-folder-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(DataFolderTest, APlayerFileTellsMissingFromUnreadable) {
  std::ofstream(Path("save")) << "{}";
  // With a limit of 64 this file is the largest still read, and the next, one byte longer, is the
  // smallest refused.
  std::ofstream(Path("exact")) << std::string(64, 'x');
  std::ofstream(Path("large")) << std::string(65, 'x');
  fs::create_directories(Path("folder"));
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);  // with no writer: a blocking open would hang
  // A missing file carries no error text, since having no save is a normal state. The last case
  // treats a regular file as a folder, which the system reports differently from a missing file,
  // so it counts as unreadable.
  struct Case {
    const char* name;
    PlayerFile::Status status;
    const char* error;
  } cases[] = {
      {"save", PlayerFile::Status::Read, ""},
      {"exact", PlayerFile::Status::Read, ""},
      {"missing", PlayerFile::Status::Missing, ""},
      {"large", PlayerFile::Status::TooLarge, "it is larger than 64 bytes"},
      {"folder", PlayerFile::Status::NotAFile, "it is a folder"},
      {"pipe", PlayerFile::Status::NotAFile, "it is not a regular file"},
      {"save/inside", PlayerFile::Status::Unreadable, "Not a directory"},
  };
  for (const Case& c : cases) {
    const PlayerFile f = engine::ReadPlayerFile(Path(c.name), 64);
    EXPECT_EQ(f.status, c.status) << c.name;
    EXPECT_EQ(f.error, c.error) << c.name;
  }
  EXPECT_EQ(engine::ReadPlayerFile(Path("save"), 64).text, "{}");
}

TEST_F(DataFolderTest, AFolderIsHeldByOneAtATime) {
  FolderLock first, second;
  ASSERT_EQ(FolderLock::Take(dir.string(), first), FolderLock::Result::Held);
  // The lock excludes a second holder even within one process, so it belongs to the FolderLock
  // object and not to the process.
  EXPECT_EQ(FolderLock::Take(dir.string(), second), FolderLock::Result::Busy);
  EXPECT_FALSE(second.held());
  FolderLock moved = std::move(first);
  // Still busy: moving hands the lock on without a gap in which another could take it.
  EXPECT_EQ(FolderLock::Take(dir.string(), second), FolderLock::Result::Busy);
  moved.Release();
  EXPECT_EQ(FolderLock::Take(dir.string(), second), FolderLock::Result::Held);

  std::string error;
  FolderLock none;
  // A folder that does not exist is a failure with a reason, not a busy folder, and it is not
  // created.
  EXPECT_EQ(FolderLock::Take(Path("missing"), none, &error), FolderLock::Result::Failed);
  EXPECT_EQ(error, "No such file or directory");
}

// A copy of the game that crashes leaves no lock behind.
TEST_F(DataFolderTest, TheLockDiesWithItsProcess) {
  // The child reports through this pipe once it has tried the lock. Without it the parent could
  // try first and take the lock itself.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock lock;
    const char held = FolderLock::Take(dir.string(), lock) == FolderLock::Result::Held ? 'y' : 'n';
    // The child leaves through _exit so that it never returns into gtest, where it would run
    // TearDown and delete the folder the parent still uses.
    if (write(ready[1], &held, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  FolderLock lock;
  EXPECT_EQ(FolderLock::Take(dir.string(), lock), FolderLock::Result::Busy);
  // SIGKILL cannot be caught, so no destructor in the child runs and only the system can give the
  // lock back.
  kill(child, SIGKILL);
  // Waiting makes sure the child is gone before the next attempt; kill alone returns while it may
  // still be exiting.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(FolderLock::Take(dir.string(), lock), FolderLock::Result::Held);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(DataFolderTest, TheDataFolderSaysWhyItCannotHoldFiles) {
  std::ofstream(Path("file")) << "mine";
  engine::DataFolder::Set(Path("file"));
  EXPECT_EQ(engine::DataFolder::Error(), Path("file") + " is not a folder");
  engine::DataFolder::Set(Path("file") + "/sinkhole");
  EXPECT_EQ(engine::DataFolder::Error(), Path("file") + "/sinkhole cannot be created (Not a directory)");
  // Both levels are new, so the parent is created too, and success clears the error left by the
  // call before.
  engine::DataFolder::Set(Path("new/sinkhole"));
  EXPECT_EQ(engine::DataFolder::Error(), "");
  EXPECT_TRUE(fs::is_directory(Path("new/sinkhole")));
}

}  // namespace
