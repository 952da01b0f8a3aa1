// The marks of the user's editors: kept in a folder only the user can write, while an editor holds
// names and no longer, and never taken or trusted where another hand has been.
#include "editor/folderholding.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/editlock.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/lock_editors.h"
#include "tests/zun/another_user.h"
#include "tests/zun/temp_dir.h"

namespace {

using editortest::ErrorStreamCapture;

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(listing))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    closedir(listing);
  }
  return names;
}

// A file of the user's own holding the text, with the mode given.
bool writes(const std::string& path, const std::string& text, mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       fchmod(fd, mode) == 0;
  return close(fd) == 0 && written;
}

// A mark lasts while an editor of the folder holds names there, and its file goes with the last of
// them: the folder of marks keeps none for a folder nobody edits.
TEST(FolderHolding, AMarkLastsWhileAnEditorHoldsNamesAndGoesWithTheLast) {
  TempDir dir;
  const lockeditors::CacheFolder cache(geteuid());
  lockeditors::Editor first(geteuid(), 022, dir.path()), second(geteuid(), 022, dir.path());
  ASSERT_EQ(first.edit("a.sta").refusal, "");
  ASSERT_EQ(second.edit("b.sta").refusal, "");
  EXPECT_EQ(filesIn(cache.marks()).size(), 1u);
  EXPECT_EQ(editlock::markOf(dir.path().c_str()).kind, editlock::FolderMark::HeldElsewhere);
  first.giveBack("a.sta");
  EXPECT_EQ(filesIn(cache.marks()).size(), 1u);
  EXPECT_EQ(editlock::markOf(dir.path().c_str()).kind, editlock::FolderMark::HeldElsewhere);
  second.giveBack("b.sta");
  EXPECT_EQ(filesIn(cache.marks()), std::vector<std::string>{});
  EXPECT_EQ(editlock::markOf(dir.path().c_str()).kind, editlock::FolderMark::Free);
  // The folder named by another path is the same folder, with the same mark.
  ASSERT_EQ(symlink(dir.path().c_str(), (cache.path() + "/edited").c_str()), 0);
  ASSERT_EQ(first.edit(cache.path() + "/edited/a.sta").refusal, "");
  EXPECT_EQ(editlock::markOf(dir.path().c_str()).kind, editlock::FolderMark::HeldElsewhere);
}

// What somebody with the user's rights (the user by hand, an administrator) may have put where the
// marks are kept; the mark's own place is told by the first argument, the folder of marks by the
// second, and a folder to lead elsewhere to by the third.
struct Planted {
  const char* title;
  bool (*plant)(const std::string& mark, const std::string& marks, const std::string& elsewhere);
  // Why the marks cannot be looked at.
  std::string (*why)(const std::string& mark, const std::string& marks);
  bool asAdministrator;
};

std::string aLink(const std::string& mark, const std::string&) { return mark + " is a symbolic link"; }
std::string noOwnFile(const std::string& mark, const std::string&) {
  return mark + " is not a file of the user's own that nobody else can write";
}
std::string noOwnFolder(const std::string&, const std::string& marks) {
  return "the editors' marks are kept in " + marks + ", which is not a folder of the user's own that nobody else can write or move";
}

const Planted kPlanted[] = {
    {"a link to a file elsewhere",
     [](const std::string& mark, const std::string&, const std::string& elsewhere) {
       return writes(elsewhere + "/kept", "kept", 0600) && symlink((elsewhere + "/kept").c_str(), mark.c_str()) == 0;
     },
     aLink, false},
    {"a link to no file", [](const std::string& mark, const std::string&, const std::string& elsewhere) {
       return symlink((elsewhere + "/none").c_str(), mark.c_str()) == 0;
     },
     aLink, false},
    {"a pipe", [](const std::string& mark, const std::string&, const std::string&) { return mkfifo(mark.c_str(), 0600) == 0; },
     noOwnFile, false},
    {"a file others can write",
     [](const std::string& mark, const std::string&, const std::string&) { return writes(mark, "", 0666); }, noOwnFile,
     false},
    {"a file of another account",
     [](const std::string& mark, const std::string&, const std::string&) {
       return writes(mark, "", 0600) && chown(mark.c_str(), anotheruser::kUid, anotheruser::kUid) == 0;
     },
     noOwnFile, true},
    {"a folder of marks its group can write",
     [](const std::string&, const std::string& marks, const std::string&) { return chmod(marks.c_str(), 0770) == 0; },
     noOwnFolder, false},
    {"a folder of marks that is a link to one of the user's",
     [](const std::string&, const std::string& marks, const std::string& elsewhere) {
       return rmdir(marks.c_str()) == 0 && symlink(elsewhere.c_str(), marks.c_str()) == 0;
     },
     noOwnFolder, false},
    {"a folder of marks of another account",
     [](const std::string&, const std::string& marks, const std::string&) {
       return chown(marks.c_str(), anotheruser::kUid, anotheruser::kUid) == 0;
     },
     noOwnFolder, true},
};

// Where the marks cannot be looked at, no mark is taken, followed or removed there, and the user's
// lock that cannot be read is started afresh with a Warning box that says why: a lock that any
// member of a group can damage must not keep the user out.
TEST(FolderHolding, WhereAnotherHandHasBeenNoMarkIsTakenOrTrusted) {
  for (const Planted& planted : kPlanted) {
    SCOPED_TRACE(planted.title);
    if (planted.asAdministrator && geteuid() != 0) continue;
    TempDir dir;
    const lockeditors::CacheFolder cache(geteuid());
    // The mark's name, from the mark an editor of the folder holds.
    ASSERT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
    const std::vector<std::string> marks = filesIn(cache.marks());
    unregisterEditedFile("a.sta");
    ASSERT_EQ(marks.size(), 1u);
    const std::string mark = cache.marks() + "/" + marks[0];
    const std::string elsewhere = cache.path() + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_TRUE(planted.plant(mark, cache.marks(), elsewhere));
    const bool folderPlanted = planted.why == noOwnFolder;
    const std::string plantedAt = folderPlanted ? cache.marks() : mark;
    struct stat before {};
    ASSERT_EQ(lstat(plantedAt.c_str(), &before), 0);
    TempDir::write("editfile.qor", "");
    ErrorStreamCapture errors;
    EXPECT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
    EXPECT_EQ(errors.text(), dir.path() + "/editfile.qor\n\nThe folder's edit lock cannot be read: it is empty. Whether "
                                          "another editor of yours on this computer holds diagrams of this folder "
                                          "cannot be told (" + planted.why(mark, cache.marks()) +
                                 "): the lock is started afresh as though none did\n");
    EXPECT_EQ(editlock::markOf(dir.path().c_str()).kind, editlock::FolderMark::HeldHere);
    unregisterEditedFile("a.sta");
    struct stat after {};
    ASSERT_EQ(lstat(plantedAt.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    const bool keptElsewhere = &planted == &kPlanted[0];
    EXPECT_EQ(filesIn(elsewhere), keptElsewhere ? std::vector<std::string>{"kept"} : std::vector<std::string>{});
    if (keptElsewhere) {
      EXPECT_EQ(TempDir::read(elsewhere + "/kept"), "kept");
    }
    if (folderPlanted) {
      EXPECT_EQ(filesIn(cache.marks()), std::vector<std::string>{});
    }
  }
}

// Without a cache folder there is no place of the user's own for the marks.
TEST(FolderHolding, WithoutACacheFolderTheMarksCannotBeLookedAt) {
  TempDir dir;
  const lockeditors::CacheFolder cache(geteuid());
  const char* home = getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  const editlock::FolderMark mark = editlock::markOf(dir.path().c_str());
  if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(mark.kind, editlock::FolderMark::Untold);
  EXPECT_EQ(std::string(mark.why.chars()), "neither XDG_CACHE_HOME nor HOME names a folder to keep the editors' marks in");
}

}  // namespace
