// The Windows-only file calls on Linux paths: access modes, status, listing with wildcards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/zun/deep_folder.h"
#include "tests/zun/temp_dir.h"

namespace {

// Runs the Windows-style file calls of platform/win32.h against a fresh directory under /tmp that
// holds five four-byte files and one subdirectory. SetUp and TearDown build and clear that tree
// round each Files test, and list() turns a whole search into a vector of names. Paths are joined
// with a slash in some places and a backslash in others, so both must reach the same entries.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wm_files_XXXXXX";
    // mkdtemp rewrites the X's in place, so the pattern has to be a writable array, and dir is
    // copied from it only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* name : {"b.txt", "a.txt", "readme", "x.tar.gz", "c.TXT"}) {
      FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs("data", f);
      std::fclose(f);
    }
    ASSERT_EQ(_mkdir((dir + "\\sub").c_str()), 0);
  }
  void TearDown() override {
    // Keep these names in step with SetUp: a file left behind makes the directory non-empty, and
    // rmdir then refuses it.
    for (const char* name : {"b.txt", "a.txt", "readme", "x.tar.gz", "c.TXT"}) _unlink((dir + "/" + name).c_str());
    _rmdir((dir + "/sub").c_str());
    _rmdir(dir.c_str());
  }
  std::vector<std::string> list(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((dir + "/" + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    // The first match is already in data when the search opens, so it is stored before asking for
    // the next.
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    // The loop stops on a failure as well as at the end; this error tells the two apart, and is
    // read before FindClose can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
  }
  std::string dir;
};

TEST_F(Files, ListingsFollowTheWildcardRulesAndComeOutSorted) {
  using V = std::vector<std::string>;
  EXPECT_EQ(list("*.txt"), (V{"a.txt", "b.txt"}));
  // The dot in *.* does not have to be present: readme and sub match too, just as with a bare
  // star.
  EXPECT_EQ(list("*.*"), (V{".", "..", "a.txt", "b.txt", "c.TXT", "readme", "sub", "x.tar.gz"}));
  EXPECT_EQ(list("*"), (V{".", "..", "a.txt", "b.txt", "c.TXT", "readme", "sub", "x.tar.gz"}));
  EXPECT_EQ(list("?.txt"), (V{"a.txt", "b.txt"}));
  // A trailing dot selects names that have no extension, yet leaves out the . and .. entries.
  EXPECT_EQ(list("*."), (V{"readme", "sub"}));
  EXPECT_EQ(list("*.gz"), (V{"x.tar.gz"}));
  EXPECT_EQ(list("nothing*"), V{});
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(platform::matchesWildcard("read??", "readme"));
  // Question marks at the end may match nothing: eight pattern characters accept a six-letter
  // name. A literal left over, like the X below, may not.
  EXPECT_TRUE(platform::matchesWildcard("readme??", "readme"));
  EXPECT_FALSE(platform::matchesWildcard("?eadmeX", "readme"));
}

TEST_F(Files, FindDataTellsDirectoriesAndSizes) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((dir + "\\sub").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(search);
  search = FindFirstFileA((dir + "/a.txt").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(search);
}

TEST_F(Files, AccessStatusAndModesOnLinuxPaths) {
  const std::string file = dir + "\\a.txt";
  EXPECT_EQ(_access(file.c_str(), 0), 0);
  EXPECT_EQ(_access(file.c_str(), 6), 0);
  EXPECT_EQ(_access((dir + "/missing").c_str(), 0), -1);
  EXPECT_EQ(_access((dir + "/sub").c_str(), 1), 0);
  struct _stat status;
  ASSERT_EQ(_stat((dir + "/sub").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFDIR);
  ASSERT_EQ(_stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFREG);
  EXPECT_EQ(status.st_size, 4);
  ASSERT_EQ(_chmod(file.c_str(), _S_IREAD), 0);
  ASSERT_EQ(_stat(file.c_str(), &status), 0);
  // The mode bits are checked rather than an attempt to write, which root could do regardless.
  EXPECT_EQ(status.st_mode & _S_IWRITE, 0);
  ASSERT_EQ(_chmod(file.c_str(), _S_IREAD | _S_IWRITE), 0);
  ASSERT_EQ(_stat(file.c_str(), &status), 0);
  EXPECT_NE(status.st_mode & _S_IWRITE, 0);
}

// Without a buffer, the name comes in one as long as it needs, and at least as long as asked:
// one of 4,096 bytes refused a folder deeper than PATH_MAX.
TEST(CurrentDirectory, AFolderDeeperThanPathMaxIsNamedInABufferOfItsSize) {
  TempDir dir;
  const std::string deep = dir.path() + "/" + enterFolderDeeperThanPathMax();
  for (const int size : {0, 10000}) {
    char* name = _getcwd(nullptr, size);
    ASSERT_NE(name, nullptr) << size;
    EXPECT_EQ(std::string(name), deep);
    std::free(name);
  }
  // The working directory belongs to the whole process, so leave the deep folder before dir goes
  // away.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

TEST_F(Files, CurrentDirectoryAndDescriptors) {
  char before[MAX_PATH];
  ASSERT_NE(_getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(_chdir((dir + "\\sub").c_str()), 0);
  char* now = _getcwd(nullptr, 0);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(std::string(now), dir + "/sub");
  std::free(now);
  // Must come before TearDown removes sub, or later tests would run from a deleted directory.
  ASSERT_EQ(_chdir(before), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(_write(fds[1], "a\r\nb", 4), 4);
  // Zeroed and larger than the four bytes read, so the text is terminated for the string
  // comparison.
  char got[8] = {};
  EXPECT_EQ(_read(fds[0], got, sizeof got), 4);
  EXPECT_STREQ(got, "a\r\nb");
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
