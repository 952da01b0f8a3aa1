// Copying and moving files: a move between two file systems becomes a copy and a removal, and
// the same-file test sees through links and never takes a missing name for a file.
#include "editor/filetransfer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/zun/temp_dir.h"

namespace {

TEST(FileTransfer, AMoveToAnotherFileSystemCopiesThenRemovesTheSource) {
  TempDir dir;
  struct stat here, shm;
  if (stat(".", &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string source = "/dev/shm/qor-move-" + std::to_string(getpid());
  TempDir::write(source, "moved across\n");
  chmod(source.c_str(), 0604);
  TempDir::write("target.txt", "replaced\n");
  EXPECT_EQ(std::string(filetransfer::moveFile(String(source.c_str()), String("target.txt")).chars()), "");
  EXPECT_EQ(TempDir::read("target.txt"), "moved across\n");
  struct stat moved;
  ASSERT_EQ(stat("target.txt", &moved), 0);
  EXPECT_EQ(moved.st_mode & 0777, 0604u);
  EXPECT_NE(access(source.c_str(), F_OK), 0) << "the source is gone";
}

// Another user's pipe in a shared folder would have held the copy for ever, waiting for a writer.
TEST(FileTransferDeathTest, ACopyOrMoveFromAPipeIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo("pipe", 0666), 0);
  ASSERT_EQ(symlink("pipe", "link"), 0);
  // A move to another file system copies.
  struct stat here, shm;
  const bool twoFileSystems = stat(".", &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev;
  const std::string moved = "/dev/shm/qor-move-" + std::to_string(getpid());
  const struct {
    const char* what;
    String (*run)(const String&, const String&);
    const char* source;
    std::string target;
  } cases[] = {
      {"copy", filetransfer::copyFile, "pipe", "copy.txt"},
      {"copy through a link", filetransfer::copyFile, "link", "copy.txt"},
      {"move across file systems", filetransfer::moveFile, "pipe", twoFileSystems ? moved : "copy.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          // Ends a copy that waits for a writer, the program's handler aside.
          signal(SIGALRM, SIG_DFL);
          alarm(10);
          const std::string answer = c.run(String(c.source), String(c.target.c_str())).chars();
          _exit(answer == "Not a regular file" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    EXPECT_NE(access(c.target.c_str(), F_OK), 0) << c.what;
  }
  struct stat pipe;
  EXPECT_EQ(lstat("pipe", &pipe), 0);
  EXPECT_TRUE(S_ISFIFO(pipe.st_mode)) << "the source stays";
}

TEST(FileTransfer, SameFileSeesThroughLinksAndPaths) {
  TempDir dir;
  TempDir::write("a", "a\n");
  TempDir::write("b", "a\n");
  ASSERT_EQ(link("a", "hard"), 0);
  ASSERT_EQ(symlink("a", "soft"), 0);
  mkdir("d", 0755);
  struct Case {
    const char *first, *second;
    bool same;
  };
  for (const Case& c : {Case{"a", "./a", true}, Case{"a", "d/../a", true}, Case{"a", "hard", true},
                        Case{"soft", "a", true}, Case{"a", "b", false}, Case{"a", "missing", false},
                        Case{"missing", "missing", false}}) {
    EXPECT_EQ(filetransfer::sameFile(String(c.first), String(c.second)), c.same) << c.first << " " << c.second;
  }
}

}  // namespace
