// File-system utilities: path texts in their Linux form, copying, removal and their errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "raised.h"
#include "temp_dir.h"
#include "zun/fileutil.h"
#include "zun/orderedc.h"

namespace {

std::string text(const String& s) { return s.chars(); }

TEST(PathTexts, LinuxForms) {
  const struct {
    const char* path;
    const char* base;
    const char* dir;
    const char* withoutExtension;
    const char* extension;
  } rows[] = {
      {"/dir/file.txt", "file.txt", "/dir", "/dir/file.txt", ".txt"},
      {"dir\\file.txt", "file.txt", "dir", "dir/file", ".txt"},
      {"/file", "file", "", "/file", ""},
      {"file", "file", ".", "file", ""},
      {"a.b/c", "c", "a.b", "a.b/c", ""},
      {"x.tar.gz", "x.tar.gz", ".", "x.tar", ".gz"},
      {"dir.d\\file", "file", "dir.d", "dir.d/file", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(text(baseName(row.path)), row.base) << row.path;
    EXPECT_EQ(text(dirName(row.path)), row.dir) << row.path;
    EXPECT_EQ(text(fileExtension(row.path)), row.extension) << row.path;
  }
  EXPECT_EQ(text(removeExtension("x.tar.gz")), "x.tar");
  EXPECT_EQ(text(removeExtension("a.b\\c")), "a.b/c");
  EXPECT_EQ(text(changeExtension(".gif", "pics\\a.str")), "pics/a.gif");
  EXPECT_EQ(text(toNativePath("a\\b\\c", true)), "a/b/c");
  EXPECT_EQ(text(toNativePath("", true)), "/");
  EXPECT_EQ(text(toNativePath("", false)), "");
}

TEST(PathTexts, AbsolutePathFoldsDotsAgainstTheCurrentDirectory) {
  TempDir dir;
  const std::string cwd = currentDirectory();
  const struct {
    const char* path;
    std::string absolute;
  } rows[] = {
      {"/a/b/../c", "/a/c"},      {"/a/./b", "/a/b"},         {"x/y", cwd + "/x/y"},
      {"\\x", "/x"},              {"/../x", "/x"},            {"/a/b/c/../../d", "/a/d"},
      {"/a/b/..", "/a/b/.."},     {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(text(absolutePath(row.path)), row.absolute) << row.path;
}

TEST(FileOperations, CopyAndItsErrors) {
  TempDir dir;
  TempDir::write("source", std::string(5000, 's'));
  TempDir::write("kept", "untouched");
  EXPECT_EQ(fileCopy("source", "copy"), 5000);
  EXPECT_EQ(TempDir::read("copy"), std::string(5000, 's'));

  EXPECT_EQ(raisedBy([] { fileCopy("missing", "kept"); }).message,
            "[CANNOT_OPEN] cannot open file missing with mode r in fileCopy function");
  EXPECT_EQ(TempDir::read("kept"), "untouched");
  EXPECT_EQ(raisedBy([] { fileCopy("source", "no/such/dir/x"); }).message,
            "[CANNOT_OPEN] cannot open file no/such/dir/x with mode w in fileCopy function");
}

TEST(FileOperations, CopyOntoItselfIsRefusedAndLosesNothing) {
  TempDir dir;
  TempDir::write("same", "precious");
  EXPECT_EQ(raisedBy([] { fileCopy("same", "./same"); }).message,
            "[FILECOPY_ERROR] error coping file same on file ./same in fileCopy function");
  EXPECT_EQ(TempDir::read("same"), "precious");
}

TEST(FileOperations, SystemCallFailuresNameTheCallAndThePath) {
  TempDir dir;
  EXPECT_EQ(raisedBy([] { removeFile("missing.txt"); }).message,
            "[SYSERR] unlink(missing.txt): No such file or directory");
  EXPECT_EQ(raisedBy([] { changeDirectory("nowhere"); }).message, "[SYSERR] chdir(nowhere): No such file or directory");
  EXPECT_EQ(raisedBy([] { renameFile("a\\missing", "b"); }).message,
            "[SYSERR] rename(a/missing): No such file or directory");
  EXPECT_EQ(raisedBy([] { runSystem("exit 3"); }).message, "[SYSERR] system(exit 3): failed");
}

TEST(FileOperations, RunSystemRunsTheProgramWithoutAShell) {
  TempDir dir;
  // A shell would run the second touch and the substitution.
  EXPECT_EQ(runSystem("touch \"a;touch b\" \"$(touch c)\""), 0);
  EXPECT_TRUE(fileAccess("a;touch b", 0));
  EXPECT_TRUE(fileAccess("$(touch c)", 0));
  EXPECT_FALSE(fileAccess("b", 0));
  EXPECT_FALSE(fileAccess("c", 0));
  EXPECT_EQ(raisedBy([] { runSystem("false"); }).message, "[SYSERR] system(false): failed");
  EXPECT_EQ(raisedBy([] { runSystem(""); }).message, "[SYSERR] system(): failed");
}

TEST(FileOperations, DirectoriesAccessAndRenaming) {
  TempDir dir;
  EXPECT_EQ(makeDirectory("sub"), 0);
  EXPECT_TRUE(isDirectory("sub"));
  EXPECT_EQ(raisedBy([] { makeDirectory("sub"); }).message, "[SYSERR] mkdir(sub): File exists");
  EXPECT_TRUE(canOpenFile("sub\\f", "w"));
  EXPECT_TRUE(fileAccess("sub/f", 6));
  EXPECT_FALSE(fileAccess("sub/none", 0));
  EXPECT_FALSE(isDirectory("sub/f"));
  EXPECT_TRUE(isRegularFile("sub\\f"));
  EXPECT_FALSE(isRegularFile("sub"));
  EXPECT_FALSE(isRegularFile("/dev/null"));
  EXPECT_FALSE(isRegularFile("sub/none"));
  EXPECT_EQ(renameFile("sub/f", "sub/g"), 0);
  EXPECT_EQ(changeMode(0400, "sub/g"), 0);
  struct stat status;
  ASSERT_EQ(stat("sub/g", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0400u);
  EXPECT_EQ(removeFile("sub/g"), 0);
  EXPECT_EQ(removeDirectory("sub"), 0);
  EXPECT_FALSE(changeDrive("C:"));
}

TEST(FileOperations, ListingsMatchThePatternInNameOrder) {
  TempDir dir;
  makeDirectory("d");
  for (const char* name : {"d/b.str", "d/a.str", "d/c.edt", "d/.hidden.str"}) TempDir::write(name, "x");
  const struct {
    const char* pattern;
    const char* names;
  } rows[] = {
      {"d/*.str", ".hidden.str a.str b.str "},
      {"d\\?.edt", "c.edt "},
      {"d/none*", ""},
      {"missing/*", ""},
  };
  for (const auto& row : rows) {
    OrderedCltn names;
    listDirectory(names, row.pattern);
    std::string listed;
    for (unsigned i = 0; i < names.size(); ++i) listed += std::string(QOR_CAST(String, names.at(static_cast<int>(i)))->chars()) + " ";
    EXPECT_EQ(listed, row.names) << row.pattern;
    names.deleteContents();
  }
}

TEST(FileOperations, CurrentDirectoryOfTheRootIsEmpty) {
  TempDir dir;
  changeDirectory("/");
  EXPECT_STREQ(currentDirectory(), "");
  EXPECT_EQ(text(absolutePath("etc")), "/etc");
  changeDirectory(dir.path().c_str());
}

}  // namespace
