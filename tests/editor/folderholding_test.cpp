// The marks of the user's editors: kept in a folder only the user can write, while an editor holds
// names and no longer, and never taken or trusted where another hand has been.
#include "editor/folderholding.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "editor/editlock.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/lock_editors.h"
#include "tests/zun/another_user.h"
#include "tests/zun/temp_dir.h"

namespace {

using editortest::ErrorStreamCapture;
using editortest::lockedNames;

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

// What the question says of a tool of the user's holding the folder open: whether it is an
// editor cannot be told from what it runs.
std::string heldOpenBy(const lockeditors::OtherProgram& tool) {
  return "a program of yours (process " + std::to_string(tool.pid()) +
         ", cat) holds the folder open, and whether it is an editor of this program cannot be told";
}

// The question put, answered as told.
struct Asked {
  bool answer;
  std::vector<std::string> questions;
  LockQuestion asker() {
    return [this](const String& question) {
      questions.push_back(question.chars());
      return answer;
    };
  }
};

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

// An editor ended without giving its names back leaves its mark's file holding nothing: the next
// entry of a diagram removes it and keeps the marks that running editors hold, so the folder of
// marks that every entry looks through does not grow with the editors ever killed.
TEST(FolderHolding, TheMarkOfAnEditorEndedWithoutGivingBackGoesAtTheNextEntry) {
  TempDir dir;
  const lockeditors::CacheFolder cache(geteuid());
  for (const char* folder : {"/a", "/b", "/c"}) ASSERT_EQ(mkdir((dir.path() + folder).c_str(), 0755), 0);
  lockeditors::Editor killed(geteuid(), 022, dir.path()), running(geteuid(), 022, dir.path()),
      next(geteuid(), 022, dir.path());
  ASSERT_EQ(killed.edit(dir.path() + "/a/x.sta").refusal, "");
  ASSERT_EQ(running.edit(dir.path() + "/b/x.sta").refusal, "");
  ASSERT_EQ(filesIn(cache.marks()).size(), 2u);
  killed.kill();
  ASSERT_EQ(next.edit(dir.path() + "/c/x.sta").refusal, "");
  struct stat a;
  ASSERT_EQ(stat((dir.path() + "/a").c_str(), &a), 0);
  const std::string ofA = "-" + std::to_string(a.st_dev) + "-" + std::to_string(a.st_ino) + "-";
  const std::vector<std::string> marks = filesIn(cache.marks());
  EXPECT_EQ(marks.size(), 2u);
  for (const std::string& mark : marks) EXPECT_EQ(mark.find(ofA), std::string::npos) << mark;
  EXPECT_EQ(editlock::markOf((dir.path() + "/b").c_str()).kind, editlock::FolderMark::HeldElsewhere);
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

// Where the marks cannot be looked at, no mark is taken, followed or removed there. The user's lock
// that cannot be read is started afresh where no editor of the user's holds the folder open; where
// a program that may be one does, the user is asked, told why, and the file is refused unless the
// user says yes: a lock that any member of a group can damage must not keep the user out for good.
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
    {
      const lockeditors::OtherProgram tool(dir.path());
      const std::string why = "it is empty. ";
      const std::string untold = "(" + planted.why(mark, cache.marks()) + "; " + heldOpenBy(tool) + ")";
      const std::string refusal = dir.path() + "/a.sta\n\nThe file is not edited: the folder's edit lock " + dir.path() +
                                  "/editfile.qor cannot be read: " + why + "And whether another editor of yours on "
                                  "this computer holds diagrams of this folder in it cannot be told " + untold;
      Asked no{false, {}};
      String notice;
      EXPECT_EQ(std::string(registerEditedFile("a.sta", notice).chars()), refusal);
      EXPECT_EQ(std::string(registerEditedFile("a.sta", notice, no.asker()).chars()), refusal);
      EXPECT_EQ(TempDir::read("editfile.qor"), "");
      Asked yes{true, {}};
      EXPECT_EQ(std::string(registerEditedFile("a.sta", notice, yes.asker()).chars()), "");
      EXPECT_EQ(notice, String());
      const std::string question = dir.path() + "/editfile.qor\n\nThe folder's edit lock cannot be read: " + why +
                                   "Whether another editor of yours on this computer holds diagrams of this folder in "
                                   "it cannot be told " + untold + ". If one does, starting the lock afresh lets this "
                                   "editor take a diagram that the other edits, and both save into one file.\n\nStart "
                                   "the lock afresh and edit " + dir.path() + "/a.sta ?";
      EXPECT_EQ(no.questions, std::vector<std::string>{question});
      EXPECT_EQ(yes.questions, std::vector<std::string>{question});
      EXPECT_EQ(editlock::markOf(dir.path().c_str()).kind, editlock::FolderMark::HeldHere);
      unregisterEditedFile("a.sta");
    }
    // Without the tool no editor of the user's holds the folder open, and the Warning says so.
    TempDir::write("editfile.qor", "");
    ErrorStreamCapture errors;
    EXPECT_EQ(std::string(registerEditedFile("a.sta").chars()), "");
    EXPECT_EQ(errors.text(), dir.path() + "/editfile.qor\n\nThe folder's edit lock cannot be read: it is empty. No "
                                          "editor of yours on this computer holds a diagram of this folder: it is "
                                          "started afresh\n");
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

// The home of a program started without HOME (from a service, by env -i) is the one its password
// entry names: its marks are kept in the same place as the user's other editors' marks.
TEST(FolderHolding, WithoutHomeTheMarksAreKeptInThePasswordEntrysHome) {
  const struct passwd* entry = getpwuid(getuid());
  struct stat home {};
  if (entry == nullptr || entry->pw_dir[0] != '/' || stat(entry->pw_dir, &home) != 0 || home.st_uid != geteuid())
    GTEST_SKIP() << "the account has no home of its own";
  const std::string marks = std::string(entry->pw_dir) + "/.cache/qor/marks";
  TempDir dir;
  struct stat folder {};
  ASSERT_EQ(stat(dir.path().c_str(), &folder), 0);
  const std::string folderMark = "-" + std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) + "-";
  const auto marked = [&] {
    for (const std::string& name : filesIn(marks))
      if (name.find(folderMark) != std::string::npos) return true;
    return false;
  };
  const char* set = getenv("HOME");
  const std::string savedHome = set != nullptr ? set : "";
  const lockeditors::CacheFolder cache(geteuid());
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  {
    lockeditors::Editor first(geteuid(), 022, dir.path());
    EXPECT_EQ(first.edit("a.sta").refusal, "");
    EXPECT_TRUE(marked());
    first.giveBack("a.sta");
  }
  if (set != nullptr) setenv("HOME", savedHome.c_str(), 1);
  EXPECT_FALSE(marked());
}

// A folder removed (or moved away) while an editor edits its diagrams, and made again with them:
// that editor saves them into the new folder by name, though its lock does not name them. Its
// diagrams, which no lock there tells apart, are refused to the user's other editors, whichever
// name each reaches the folder by, and the one it edits to itself; it may take others, and once it
// has given back its names the folder is free.
TEST(FolderHolding, AFolderMadeAgainUnderItsNameWaitsForTheEditorsOfTheOldOne) {
  struct Ways {
    const char* first;
    const char* second;
  };
  for (const Ways ways : {Ways{"plans", "plans"}, Ways{"link", "plans"}, Ways{"plans", "link"}}) {
    SCOPED_TRACE(std::string(ways.first) + " then " + ways.second);
    TempDir dir;
    const lockeditors::CacheFolder cache(geteuid());
    const std::string plans = dir.path() + "/plans", first = dir.path() + "/" + ways.first,
                      second = dir.path() + "/" + ways.second;
    ASSERT_EQ(mkdir(plans.c_str(), 0755), 0);
    ASSERT_EQ(symlink("plans", (dir.path() + "/link").c_str()), 0);
    lockeditors::Editor firstEditor(geteuid(), 022, dir.path()), secondEditor(geteuid(), 022, dir.path());
    ASSERT_EQ(firstEditor.edit(first + "/a.sta").refusal, "");
    ASSERT_EQ(std::system(("rm -rf '" + plans + "'").c_str()), 0);
    ASSERT_EQ(mkdir(plans.c_str(), 0755), 0);
    TempDir::write(plans + "/a.sta", "a diagram");
    const std::string another = "Another editor of yours on this computer edits diagrams of the folder that was " +
                                second +
                                " before it was removed or replaced, and saves them into this one by name; which "
                                "diagrams cannot be told. Close that editor's diagrams of this folder first";
    for (const char* name : {"/a.sta", "/b.sta"}) {
      const lockeditors::Answer refused = secondEditor.edit(second + name);
      EXPECT_EQ(refused.refusal, second + name + "\n\n" + another);
      EXPECT_EQ(refused.notice, "");
    }
    EXPECT_EQ(firstEditor.edit(first + "/a.sta").refusal,
              first + "/a.sta\n\nThe file is already edited in this editor, though the folder's edit lock no longer "
                      "names it (the folder was removed or replaced meanwhile)");
    EXPECT_EQ(lockedNames(plans + "/editfile.qor"), std::set<std::string>{});
    ASSERT_EQ(firstEditor.edit(first + "/b.sta").refusal, "");
    EXPECT_EQ(secondEditor.edit(second + "/c.sta").refusal, second + "/c.sta\n\n" + another);
    firstEditor.giveBack(first + "/a.sta");
    firstEditor.giveBack(first + "/b.sta");
    EXPECT_EQ(secondEditor.edit(second + "/a.sta").refusal, "");
  }
}

// Editors started with other cache folders keep their marks apart, and each holds open the folders
// whose lock holds its names: the one that finds the lock damaged is refused while the other holds
// the folder, and is never told that no editor of the user's holds a diagram there.
TEST(FolderHolding, AnEditorKeepingItsMarksElsewhereIsFoundByTheFolderItHoldsOpen) {
  TempDir dir;
  const lockeditors::CacheFolder firstCache(geteuid());
  lockeditors::Editor first(geteuid(), 022, dir.path());
  const lockeditors::CacheFolder secondCache(geteuid());
  lockeditors::Editor second(geteuid(), 022, dir.path());
  ASSERT_EQ(first.edit("a.sta").refusal, "");
  TempDir::write("editfile.qor", "");
  const lockeditors::Answer refused = second.edit("b.sta");
  EXPECT_EQ(refused.refusal, dir.path() + "/b.sta\n\nThe folder's edit lock " + dir.path() + "/editfile.qor cannot be "
                                          "read: it is empty. Another editor of yours on this computer holds diagrams "
                                          "of this folder in it, and they cannot be told from the others. Close the "
                                          "other editors of this folder's diagrams, and the lock is started afresh");
  EXPECT_EQ(refused.notice, "");
  EXPECT_EQ(TempDir::read("editfile.qor"), "");
  first.kill();
  EXPECT_EQ(second.edit("b.sta").refusal, "");
  EXPECT_EQ(lockedNames(), std::set<std::string>{"b.sta"});
}

}  // namespace
