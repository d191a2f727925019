/*
 * Exercises the engine's file handling against a real file system: reading a player's file under a
 * size limit, holding a folder by a lock, choosing and creating the data folder, and writing files
 * without following links or replacing what is there. The tests share a fixture that makes an
 * empty scratch folder before each one and deletes it afterwards, so names like "save" can be used
 * again. Several expectations compare whole error texts, including the system's own wording. Two
 * tests need more than the one process or user: one forks a child to hold the lock, the other runs
 * its body as another user.
 */
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/another_user.h"

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;
using engine::PlayerFile;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder. An
    // earlier run that died before its TearDown may have had the same id, so the folder is emptied
    // before it is made.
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
  // The limit passed below is 64, so 64 characters must still be read and 65 must be refused: the
  // limit itself is allowed.
  std::ofstream(Path("exact")) << std::string(64, 'x');
  std::ofstream(Path("large")) << std::string(65, 'x');
  fs::create_directories(Path("folder"));
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);  // with no writer: a blocking open would hang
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
    // "save/inside" asks for a file below a regular file. The system reports that differently from
    // a missing name, and the result must be Unreadable with its reason rather than Missing.
    const PlayerFile f = engine::ReadPlayerFile(Path(c.name), 64);
    EXPECT_EQ(f.status, c.status) << c.name;
    EXPECT_EQ(f.error, c.error) << c.name;
  }
  EXPECT_EQ(engine::ReadPlayerFile(Path("save"), 64).text, "{}");
}

TEST_F(DataFolderTest, AFolderIsHeldByOneAtATime) {
  FolderLock first, second;
  ASSERT_EQ(FolderLock::Take(dir.string(), first), FolderLock::Result::Held);
  // Both locks belong to this one process, so the refusal has to work inside a process too. A
  // POSIX record lock would not do, as it never conflicts with its own process.
  EXPECT_EQ(FolderLock::Take(dir.string(), second), FolderLock::Result::Busy);
  EXPECT_FALSE(second.held());
  // Moving hands the hold over without a gap: the folder stays busy although `first` has given it
  // up, and only the release through `moved` frees it.
  FolderLock moved = std::move(first);
  EXPECT_EQ(FolderLock::Take(dir.string(), second), FolderLock::Result::Busy);
  moved.Release();
  EXPECT_EQ(FolderLock::Take(dir.string(), second), FolderLock::Result::Held);

  std::string error;
  FolderLock none;
  EXPECT_EQ(FolderLock::Take(Path("missing"), none, &error), FolderLock::Result::Failed);
  EXPECT_EQ(error, "No such file or directory");
}

// A copy of the game that crashes leaves no lock behind.
TEST_F(DataFolderTest, TheLockDiesWithItsProcess) {
  // The pipe orders the two processes: the parent's read waits until the child has tried for the
  // lock and written its answer.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock lock;
    const char held = FolderLock::Take(dir.string(), lock) == FolderLock::Result::Held ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // The child stays here holding the lock until it is killed. The _exit calls around this skip
    // the test's cleanup, which would otherwise run in the child as well.
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  FolderLock lock;
  EXPECT_EQ(FolderLock::Take(dir.string(), lock), FolderLock::Result::Busy);
  // SIGKILL cannot be caught, so the child's FolderLock is never destroyed and only the system can
  // drop the lock. Waiting for the child makes sure it is gone before the folder is taken again.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(FolderLock::Take(dir.string(), lock), FolderLock::Result::Held);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(DataFolderTest, TheDataFolderSaysWhyItCannotHoldFiles) {
  std::ofstream(Path("file")) << "mine";
  // A link that points to itself can never be resolved, which gives the "too many levels" error.
  fs::create_symlink(Path("loop"), Path("loop"));
  // Path("") ends in a slash, so the 300 letters form a single name, above the usual limit of 255
  // bytes.
  const std::string longName = Path("") + std::string(300, 'n');
  struct Case {
    std::string folder;
    std::string error;
  } cases[] = {
      {Path("file"), Path("file") + " is not a folder"},
      {Path("file") + "/sinkhole", Path("file") + "/sinkhole cannot be created (Not a directory)"},
      {longName + "/sinkhole", longName + "/sinkhole cannot be created (File name too long)"},
      {Path("loop") + "/sinkhole",
       Path("loop") + "/sinkhole cannot be created (Too many levels of symbolic links)"},
      {Path("new/sinkhole"), ""},
  };
  for (const Case& c : cases) {
    // The folder is set again for each case, and the good one comes last: its empty error shows
    // that the earlier failures do not linger.
    engine::DataFolder::Set(c.folder);
    EXPECT_EQ(engine::DataFolder::Error(), c.error);
  }
  EXPECT_TRUE(fs::is_directory(Path("new/sinkhole")));
  EXPECT_EQ(engine::ReadText(Path("file")), "mine");
}

// The default data folder may lie behind a folder the player cannot enter.
TEST_F(DataFolderTest, AFolderBehindOneThatCannotBeEnteredIsNotUsable) {
  fs::create_directories(Path("locked/inside"));
  // With no permissions left on "locked", even its owner cannot enter, but a superuser still
  // could. That is why the body runs as another user.
  fs::permissions(Path("locked"), fs::perms::none);
  const std::string failure = testing_support::AsAnotherUser([&]() -> std::string {
    setenv("XDG_DATA_HOME", Path("locked/inside").c_str(), 1);
    engine::DataFolder::Set(engine::DataFolder::Default());
    const std::string want = Path("locked/inside") + "/sinkhole cannot be created (Permission denied)";
    return engine::DataFolder::Error() == want ? "" : "told: " + engine::DataFolder::Error();
  });
  // The permissions come back before the expectation and TearDown, which has to enter the folder
  // to delete it. The body only returns a text, empty for success.
  fs::permissions(Path("locked"), fs::perms::owner_all);
  EXPECT_EQ(failure, "");
}

// A link or a file planted at the name of a write's temporary file is not
// written through, nor is the file a link at the target's own name points to.
TEST_F(DataFolderTest, AnAtomicWriteNeverWritesThroughALink) {
  std::ofstream(Path("victim")) << "mine";
  fs::create_symlink(Path("victim"), Path("save.tmp"));
  fs::create_symlink(Path("victim"), Path("linked"));
  std::string error;
  ASSERT_TRUE(engine::WriteTextAtomic(Path("save"), "new", &error)) << error;
  ASSERT_TRUE(engine::WriteTextAtomic(Path("linked"), "other", &error)) << error;
  EXPECT_EQ(engine::ReadText(Path("victim")), "mine");
  EXPECT_EQ(engine::ReadText(Path("save")), "new");
  EXPECT_EQ(engine::ReadText(Path("linked")), "other");
  EXPECT_FALSE(fs::is_symlink(Path("linked")));
  std::set<std::string> names;
  // The listing shows two things: the write removed its own temporary file, and the planted
  // "save.tmp" was left where it stood.
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"victim", "save.tmp", "linked", "save"}));  // nothing left behind
}

TEST_F(DataFolderTest, ANewNameIsNeverTakenFromWhatIsThere) {
  std::ofstream(Path("kept")) << "kept";
  std::ofstream(Path("save")) << "save";
  // The link's target does not exist, so a check that follows links would call the name free. The
  // write must be refused and must not create "elsewhere".
  fs::create_symlink(Path("elsewhere"), Path("link"));
  std::string error;
  EXPECT_FALSE(engine::WriteNewText(Path("kept"), "new", &error));
  EXPECT_EQ(error, "File exists");
  EXPECT_FALSE(engine::WriteNewText(Path("link"), "new", &error));
  // A plain POSIX rename would silently replace "kept". Here it must fail and leave both files
  // with their old contents.
  EXPECT_FALSE(engine::RenameToNewName(Path("save"), Path("kept"), &error));
  EXPECT_EQ(engine::ReadText(Path("kept")), "kept");
  EXPECT_EQ(engine::ReadText(Path("save")), "save");
  EXPECT_FALSE(fs::exists(Path("elsewhere")));
  ASSERT_TRUE(engine::WriteNewText(Path("fresh"), "fresh", &error)) << error;
  ASSERT_TRUE(engine::RenameToNewName(Path("save"), Path("moved"), &error)) << error;
  EXPECT_EQ(engine::ReadText(Path("fresh")), "fresh");
  EXPECT_EQ(engine::ReadText(Path("moved")), "save");
  EXPECT_FALSE(fs::exists(Path("save")));
}

}  // namespace
