// File-system utilities: path texts in their Linux form, copying, removal and their errors, small
// files read within bounds, and files that another user may have put in a shared folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "another_user.h"
#include "deep_folder.h"
#include "raised.h"
#include "temp_dir.h"
#include "zun/error.h"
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

// A current folder that was removed has no name: a full name is still folded, a relative one
// cannot be made full.
TEST(PathTexts, AFullNameNeedsNoCurrentFolder) {
  TempDir dir;
  ASSERT_EQ(mkdir("gone", 0777), 0);
  ASSERT_EQ(chdir("gone"), 0);
  ASSERT_EQ(rmdir((dir.path() + "/gone").c_str()), 0);
  EXPECT_EQ(text(absolutePath("/a/./b/../c")), "/a/c");
  EXPECT_EQ(text(absolutePath("\\x")), "/x");
  EXPECT_EQ(raisedBy([] { absolutePath("x"); }).code, SYSERR);
}

// A start folder whose full name cannot be read is kept as "."; a ".." there that has no name
// before it used to throw out of the fold.
TEST(PathTexts, AbsolutePathAgainstAnUnknownStartFolderStaysRelative) {
  const struct {
    const char* path;
    const char* absolute;
  } rows[] = {
      {"../x", "./../x"}, {"a/../../x", "./../x"}, {"a/b/../c", "./a/c"}, {"/a/../x", "/x"},
  };
  for (const auto& row : rows) EXPECT_EQ(text(absolutePath(row.path, ".")), row.absolute) << row.path;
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

// The full name of a folder deeper than PATH_MAX is longer than the system takes: it is read,
// and the folder is entered by it again; a missing one is still an error. A name there stays
// relative, which the system takes.
TEST(FileOperations, AFolderDeeperThanPathMaxIsNamedAndEnteredByItsFullName) {
  TempDir dir;
  const std::string deep = dir.path() + "/" + enterFolderDeeperThanPathMax();
  ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));
  EXPECT_EQ(std::string(currentDirectory()), deep);
  EXPECT_EQ(text(absolutePath("x.str")), "./x.str") << "a name the system takes";
  changeDirectory("/");
  changeDirectory(deep.c_str());
  EXPECT_EQ(std::string(currentDirectory()), deep);
  const Raised missing = raisedBy([&] { changeDirectory((deep + "/gone").c_str()); });
  EXPECT_TRUE(missing.thrown);
  EXPECT_NE(missing.message.find("No such file or directory"), std::string::npos) << missing.message;
  EXPECT_EQ(std::string(currentDirectory()), deep) << "nothing changed on failure";
  changeDirectory(dir.path().c_str());
}

TEST(FileOperations, CurrentDirectoryOfTheRootIsEmpty) {
  TempDir dir;
  changeDirectory("/");
  EXPECT_STREQ(currentDirectory(), "");
  EXPECT_EQ(text(absolutePath("etc")), "/etc");
  changeDirectory(dir.path().c_str());
}

}  // namespace

namespace {

// A file under a name the program reads from a shared folder is read only within what its kind can
// hold: by its size as opened, and by what a read finds (a file of the system's reports no size).
TEST(SmallFiles, AreReadWithinTheirBoundOrNotAtAll) {
  TempDir dir;
  TempDir::write("table", "Open|Apri\n");
  ASSERT_EQ(mkfifo("pipe", 0666), 0);
  const int sparse = open("sparse", O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(sparse, 0);
  ASSERT_EQ(ftruncate(sparse, off_t{1} << 30), 0);
  close(sparse);
  const struct {
    const char* path;
    size_t most;
    SmallFileRead read;
    const char* text;
  } rows[] = {
      {"table", 10, SmallFileRead::Read, "Open|Apri\n"},   {"table", 9, SmallFileRead::TooLarge, ""},
      {"sparse", 1 << 20, SmallFileRead::TooLarge, ""},    {"/proc/self/maps", 16, SmallFileRead::TooLarge, ""},
      {"pipe", 1 << 20, SmallFileRead::Unopened, ""},      {"missing", 1 << 20, SmallFileRead::Unopened, ""},
      {".", 1 << 20, SmallFileRead::Unopened, ""},
  };
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;
  for (const auto& row : rows) {
    std::string got = "left over";
    EXPECT_EQ(readSmallFile(row.path, row.most, got), row.read) << row.path << " within " << row.most;
    EXPECT_EQ(got, row.text) << row.path << " within " << row.most;
  }
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 16L * 1024) << "kB more at the peak";
  EXPECT_EQ(text(largerThanAny("sparse", "language table", 1 << 20)),
            "sparse is larger than any language table (more than 1048576 bytes): it is not read");
}

// What another user may have put in a folder that others write is passed over, with the owner's
// name (or uid, for an owner without an account); the user's own and root's files, and anybody's
// in a folder that only the user or root writes, are taken. A file read as it is opened is judged
// the same way.
TEST(PlacedByAnother, FilesOfOtherUsersInFoldersOthersWriteArePassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  TempDir dir;
  ASSERT_EQ(chmod(".", 0755), 0);
  const std::string here = dir.path() + "/";
  const struct {
    const char* folder;
    mode_t mode;
    bool othersOwnFolder;
  } folders[] = {{"sticky", 01777, false}, {"group", 0775, false}, {"theirs", 0755, true}, {"private", 0755, false}};
  for (const auto& f : folders) {
    ASSERT_EQ(mkdir(f.folder, 0700), 0);
    ASSERT_EQ(chmod(f.folder, 0777), 0) << "the other user plants first";
    ASSERT_TRUE(anotheruser::writes(here + f.folder + "/planted", "x")) << f.folder;
    ASSERT_TRUE(anotheruser::links(here + "sticky/own", here + f.folder + "/link")) << f.folder;
    TempDir::write(std::string(f.folder) + "/own", "x");
    if (f.othersOwnFolder) {
      ASSERT_EQ(chown(f.folder, anotheruser::kUid, anotheruser::kUid), 0);
    }
    ASSERT_EQ(chmod(f.folder, f.mode), 0);
  }
  ASSERT_EQ(symlink((here + "sticky/planted").c_str(), "private/ownlink"), 0);
  ASSERT_EQ(symlink((here + "group/own").c_str(), "private/togroup"), 0);
  ASSERT_EQ(getpwuid(anotheruser::kNamelessUid), nullptr);
  TempDir::write("group/nameless", "x");
  ASSERT_EQ(mkdir("group/mine", 0755), 0);
  TempDir::write("group/mine/own", "x");
  ASSERT_EQ(chown("group/nameless", anotheruser::kNamelessUid, anotheruser::kNamelessUid), 0);
  const std::string passedOver = " in a folder that others may write";
  // stays: whether a file taken can still be found under its name, for a program handed the name
  // (the user's own name in a sticky folder of root's; anybody's where only the user writes).
  const struct {
    std::string path;
    std::string reason;
    bool stays;
  } rows[] = {
      {"sticky/own", "", true},
      {"sticky/planted", "sticky/planted is passed over: it belongs to another user (nobody)" + passedOver, false},
      {here + "sticky/link", here + "sticky/link is passed over: it belongs to another user (nobody)" + passedOver,
       false},
      {"group/own", "", false},
      {"group/planted", "group/planted is passed over: it belongs to another user (nobody)" + passedOver, false},
      {"group/nameless", "group/nameless is passed over: it belongs to another user (uid 4242)" + passedOver, false},
      {"theirs/planted", "theirs/planted is passed over: it belongs to another user (nobody)" + passedOver, false},
      {"theirs/own", "", false},
      {"group/mine/own", "", false},  // the group may move the folder that holds it
      {"private/planted", "", true},
      {"private/link", "", true},
      {"private/togroup", "", false},
      {"private/ownlink", here + "sticky/planted is passed over: it belongs to another user (nobody)" + passedOver,
       false},
      {"missing", "", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(text(placedByAnother(row.path.c_str())), row.reason) << row.path;
    // Read as it is opened, a file is judged alike on the descriptors opened.
    std::string read;
    testing::internal::CaptureStderr();
    bool stays = !row.stays;
    const bool taken = readOwnFile(row.path.c_str(), "table", 16, read, stays);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.reason.empty() ? "" : row.reason + "\n") << row.path;
    EXPECT_EQ(taken ? read : "not read", row.reason.empty() && row.path != "missing" ? "x" : "not read") << row.path;
    EXPECT_EQ(taken && stays, taken && row.stays) << row.path;
  }
}

}  // namespace
