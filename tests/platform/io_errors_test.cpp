/*
 * Checks how host errno values become the status numbers a load reports, first through three pure
 * mapping functions and then through PosixPlatform working on real files. The mappings differ on
 * purpose of the call, so one errno can have a different number for opening, writing and closing.
 * The PosixFiles fixture gives each test a fresh directory, helpers to write and open files in it,
 * and one platform object. The file calls hand their status back through an argument, and one
 * variable often serves a whole sequence, so a status has to be checked before the next call
 * overwrites it.
 */
#include "platform/io_errors.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix_platform.h"

namespace fontskim::platform {
namespace {

namespace fs = std::filesystem;

TEST(IoErrorNumber, MapsHostErrorsOntoTheReportedNumbers) {
  struct Case {
    int hostError;
    LoadStatus expected;
  };
  // Several host errors share one number: ENOTDIR, ENAMETOOLONG and ELOOP all give 3, and
  // unrelated ones such as EINVAL and EROFS meet at 162.
  const Case cases[] = {
      {0, 0},      {ENOENT, 2},   {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},
      {EMFILE, 4}, {ENFILE, 4},   {EACCES, 5},   {EPERM, 5},        {EISDIR, 5},
      {EIO, 154},  {EINVAL, 162}, {ENOSPC, 162}, {EBADF, 162},      {EROFS, 162},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IoErrorNumber(c.hostError), c.expected) << "errno " << c.hostError;
  }
}

TEST(WriteErrorNumber, MapsFailedWritesOntoTheReportedNumbers) {
  struct Case {
    int hostError;
    LoadStatus expected;
  };
  // The same errno can differ from the table above: ENOSPC is 101 here and 162 there, EBADF is 6
  // instead of 162, and ENOENT is 162 instead of 2. EIO stays 154 in both.
  const Case cases[] = {
      {ENOSPC, 101}, {EFBIG, 101},  {EDQUOT, 101}, {EBADF, 6},
      {EIO, 154},    {EINVAL, 162}, {EROFS, 162},  {ENOENT, 162},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteErrorNumber(c.hostError), c.expected) << "errno " << c.hostError;
  }
}

TEST(CloseErrorNumber, AnInterruptedCloseIsNoError) {
  struct Case {
    int hostError;
    LoadStatus expected;
  };
  // ENOSPC is 162 from this function, while a failed close of the report channel turns it into
  // 101, so the two closes do not share one table.
  const Case cases[] = {{0, 0}, {EINTR, 0}, {EIO, 154}, {EBADF, 162}, {ENOSPC, 162}};
  for (const Case& c : cases) {
    EXPECT_EQ(CloseErrorNumber(c.hostError), c.expected) << "errno " << c.hostError;
  }
}

// Real files in a directory of this test's own.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart, and the test name keeps the tests of one
    // run apart.
    dir_ = fs::path(::testing::TempDir()) /
           ("fontskim-io-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that died before TearDown may have left a directory
    // of this name. Removing a path that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Gives the owner back the rights AnUnreadableFileIsAccessDenied takes away. In the other
    // tests the file does not exist, and the error lands in ignored instead of being thrown.
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // Only joins text and checks nothing, so it can also name files that do not exist.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream ends with this statement, which flushes and closes the file before the
    // path is handed out.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // The I/O error number of opening name, closing the file if it opened.
  LoadStatus OpenError(const std::string& name) {
    // 9999 is none of the expected numbers, so an open that never set the status would fail the
    // comparison.
    LoadStatus ioError = 9999;
    FileHandle file = platform_.OpenFile(name, ioError);
    if (file != kNoFile) {
      // The close gets a status of its own, since sharing ioError would overwrite the result of
      // the open.
      LoadStatus ignored = 0;
      platform_.CloseFile(file, ignored);
    }
    return ioError;
  }

  fs::path dir_;
  // A writable array, because argv_ holds char* and a string literal is const.
  char name_[8] = "test";
  char* argv_[2] = {name_, nullptr};
  // Declared after argv_ because members are initialised in order of declaration, and the
  // constructor is given that array.
  PosixPlatform platform_{1, argv_};
};

TEST_F(PosixFiles, OpenErrorsFollowTheTable) {
  Write("font.ttf", "abc");
  fs::create_directory(dir_ / "sub");
  // A link may be made before its target exists. Together the two point at each other, so
  // resolving either one never reaches a file.
  fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
  fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");

  struct Case {
    const char* what;
    std::string name;
    LoadStatus expected;
  };
  // The host answers ENOENT both for a missing file and for a missing directory, yet the table
  // wants 2 and 3, so the errno alone cannot decide. The names without a directory part and right
  // under the root are the edges of that choice: the directory is then the current one or "/".
  const Case cases[] = {
      {"an existing file", Path("font.ttf"), 0},
      {"a missing file in an existing directory", Path("missing.ttf"), 2},
      {"a missing file with no directory part", "fontskim-no-such-file-here.ttf", 2},
      {"a missing file right under the root", "/fontskim-no-such-file-here.ttf", 2},
      {"a missing directory on the path", Path("nodir/font.ttf"), 3},
      {"a missing directory two levels up", Path("nodir/deeper/font.ttf"), 3},
      {"a path through a regular file", Path("font.ttf/font.ttf"), 3},
      {"a symbolic link loop", Path("loop-a"), 3},
      {"a name part too long", Path(std::string(300, 'x')), 3},
      {"a directory given as the file", Path("sub"), 5},
      {"the root directory given as the file", "/", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenError(c.name), c.expected) << c.what << ": " << c.name;
  }
}

// The name is copied with its terminating zero into room for PATH_MAX bytes: the longest path
// the host takes still opens, one byte more is refused before the host is asked.
TEST_F(PosixFiles, TheLongestPathOpensAndOneByteMoreIsPathNotFound) {
  const std::string file = Path("font.ttf");
  Write("font.ttf", "abc");
  // PATH_MAX counts the terminating zero, so the longest name has one byte less.
  const std::size_t longest = PATH_MAX - 1;
  ASSERT_LT(file.size() + 2, longest);
  // Each "./" adds two bytes without changing which file is meant, so the loop ends zero or one
  // byte short. With a 40-byte file path and a limit of 4095, padding grows to 4054 and one extra
  // "/" fills the last byte.
  std::string padding;
  while (file.size() + padding.size() + 2 <= longest) padding += "./";
  // dir/./././…/font.ttf, with one more "/" to reach the length exactly.
  std::string name = (dir_ / padding).string() +
                     std::string(longest - file.size() - padding.size(), '/') + "font.ttf";
  // Guards the arithmetic above: with any other length the two checks below would miss the limit.
  ASSERT_EQ(name.size(), longest);
  EXPECT_EQ(OpenError(name), 0);
  EXPECT_EQ(OpenError("/" + name), 3);
}

TEST_F(PosixFiles, AnUnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  // The name has to be "locked", since TearDown restores the rights under that name.
  const std::string name = Write("locked", "abc");
  fs::permissions(name, fs::perms::none);
  EXPECT_EQ(OpenError(name), 5);
}

TEST_F(PosixFiles, SizeReadAndRewind) {
  const std::string name = Write("font.ttf", "0123456789");
  LoadStatus ioError = 9999;
  FileHandle file = platform_.OpenFile(name, ioError);
  ASSERT_EQ(ioError, 0);
  // The first read below still starts at byte 0, so asking for the size must leave the read
  // position alone.
  EXPECT_EQ(platform_.FileSize(file, ioError), 10);
  EXPECT_EQ(ioError, 0);

  unsigned char bytes[10] = {};
  platform_.ReadFile(file, bytes, 4, ioError);
  EXPECT_EQ(ioError, 0);
  EXPECT_EQ(std::string(bytes, bytes + 4), "0123");
  // Reading goes on at byte 4 of the file but fills the buffer from its start again.
  platform_.ReadFile(file, bytes, 6, ioError);
  EXPECT_EQ(ioError, 0);
  EXPECT_EQ(std::string(bytes, bytes + 6), "456789");

  platform_.RewindFile(file, ioError);
  EXPECT_EQ(ioError, 0);
  platform_.ReadFile(file, bytes, 2, ioError);
  EXPECT_EQ(std::string(bytes, bytes + 2), "01");

  // Asking for more than is left is a short read.
  platform_.ReadFile(file, bytes, 9, ioError);
  // Two of the ten bytes were read since the rewind, so eight are left when nine are asked for.
  EXPECT_EQ(ioError, 100);
  platform_.CloseFile(file, ioError);
  // The status was 100 before the close, so 0 shows that success is written too.
  EXPECT_EQ(ioError, 0);
}

TEST_F(PosixFiles, AnEmptyFileHasSizeZero) {
  const std::string name = Write("empty.ttf", "");
  LoadStatus ioError = 9999;
  FileHandle file = platform_.OpenFile(name, ioError);
  ASSERT_EQ(ioError, 0);
  // Zero is a real size here, and only the status tells it from a failure.
  EXPECT_EQ(platform_.FileSize(file, ioError), 0);
  EXPECT_EQ(ioError, 0);
  unsigned char byte = 0;
  platform_.ReadFile(file, &byte, 1, ioError);
  EXPECT_EQ(ioError, 100);
  platform_.CloseFile(file, ioError);
}

TEST_F(PosixFiles, OperationsOnAClosedHandleReportAnError) {
  const std::string name = Write("font.ttf", "abc");
  LoadStatus ioError = 9999;
  FileHandle file = platform_.OpenFile(name, ioError);
  ASSERT_EQ(ioError, 0);
  platform_.CloseFile(file, ioError);
  ASSERT_EQ(ioError, 0);

  unsigned char byte = 0;
  platform_.FileSize(file, ioError);
  // 162 is also what the mapping tables give for EBADF, the host's error for a descriptor that is
  // not open.
  EXPECT_EQ(ioError, 162);
  platform_.ReadFile(file, &byte, 1, ioError);
  EXPECT_EQ(ioError, 162);
  platform_.RewindFile(file, ioError);
  EXPECT_EQ(ioError, 162);
  platform_.CloseFile(file, ioError);
  EXPECT_EQ(ioError, 162);
}

}  // namespace
}  // namespace fontskim::platform
