// Copying and moving files: a move between two file systems becomes a copy and a removal, a copy
// takes the modes a plain copy gives, and the same-file test sees through links and never takes a
// missing name for a file.
#include "editor/filetransfer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/zun/another_user.h"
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

// A copy is the user's new file, as a plain copy makes one: another user's set-user-ID program copied
// became a set-user-ID program of the user's, which that user could then run with the user's
// rights, and a copied script writable by everybody stayed so. The bytes stay as they are.
TEST(FileTransfer, ACopyOrMoveDropsTheSetIdAndStickyBitsAndKeepsWithinTheMask) {
  TempDir dir;
  ASSERT_EQ(chmod(".", 01777), 0);
  struct stat here, shm;
  const bool twoFileSystems = stat(".", &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev;
  const std::string bytes("#!/bin/sh\n\0echo\n", 17);
  const struct {
    mode_t source;
    bool theirs;
    mode_t mask;
    mode_t copy;
  } rows[] = {
      {04755, true, 022, 0755}, {06711, true, 022, 0711}, {02755, false, 022, 0755}, {01777, false, 022, 0755},
      {0777, true, 022, 0755},  {0777, false, 077, 0700}, {0640, false, 022, 0640},  {0604, false, 0, 0604},
  };
  const mode_t previousMask = umask(022);
  int row = 0;
  for (const auto& r : rows) {
    ++row;
    if (r.theirs && geteuid() != 0) continue;
    const std::string source = "source" + std::to_string(row);
    if (r.theirs) {
      ASSERT_TRUE(anotheruser::writes(dir.path() + "/" + source, bytes, r.source)) << row;
    } else {
      TempDir::write(source, bytes);
      ASSERT_EQ(chmod(source.c_str(), r.source), 0) << row;
    }
    umask(r.mask);
    const std::string copied = "copy" + std::to_string(row);
    const std::string moved = twoFileSystems ? "/dev/shm/qor-move-" + std::to_string(getpid()) : "";
    EXPECT_EQ(std::string(filetransfer::copyFile(source.c_str(), copied.c_str()).chars()), "") << row;
    if (!moved.empty() && !r.theirs) {
      TempDir::write(moved, bytes);
      ASSERT_EQ(chmod(moved.c_str(), r.source), 0) << row;
      EXPECT_EQ(std::string(filetransfer::moveFile(moved.c_str(), ("moved" + std::to_string(row)).c_str()).chars()),
                "")
          << row;
    }
    umask(022);
    for (const std::string& made : {copied, moved.empty() || r.theirs ? copied : "moved" + std::to_string(row)}) {
      struct stat status;
      ASSERT_EQ(stat(made.c_str(), &status), 0) << made;
      EXPECT_EQ(status.st_mode & 07777, r.copy) << made << " of " << std::oct << r.source;
      EXPECT_EQ(status.st_uid, geteuid()) << made;
      EXPECT_EQ(TempDir::read(made), bytes) << made;
    }
  }
  umask(previousMask);
}

// A copy or a move refused because the file cannot be read said nothing of why: the reason names
// the file's owner when it is another user's, and the mode that keeps the user out.
TEST(FileTransfer, WhyAFileCannotBeReadNamesItsOwnerAndItsMode) {
  if (geteuid() != 0) GTEST_SKIP() << "reads as another user";
  TempDir dir;
  ASSERT_EQ(chmod(".", 01777), 0);
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
  } files[] = {{"private.txt", 0600, 0}, {"nameless.txt", 0640, anotheruser::kNamelessUid}, {"public.txt", 0644, 0}};
  for (const auto& f : files) {
    TempDir::write(f.name, "x");
    ASSERT_EQ(chmod(f.name, f.mode), 0);
    ASSERT_EQ(chown(f.name, f.owner, f.owner), 0);
  }
  ASSERT_TRUE(anotheruser::writes(dir.path() + "/own.txt", "x", 0200));
  ASSERT_EQ(mkdir("closed", 0711), 0);
  TempDir::write("closed/open.txt", "x");
  const struct {
    const char* name;
    std::string reason;
  } rows[] = {
      {"private.txt",
       "Permission denied: the file belongs to another user (root), and its mode (0600) does not let you read it"},
      {"nameless.txt", "Permission denied: the file belongs to another user (uid 4242), and its mode (0640) does not "
                       "let you read it"},
      {"own.txt", "Permission denied: its mode (0200) does not let you read it"},
      {"closed/open.txt", "The folder closed cannot be read"},
      {"missing.txt", "No such file or directory"},
      {"public.txt", ""},
  };
  std::string expected;
  for (const auto& row : rows) expected += row.name + (": " + row.reason) + "\n";
  EXPECT_EQ(anotheruser::answers([&rows] {
              std::string said;
              for (const auto& row : rows)
                said += row.name + (": " + std::string(filetransfer::whyUnreadable(row.name).chars())) + "\n";
              return said;
            }),
            expected);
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
