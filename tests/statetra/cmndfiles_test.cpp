// The command panel's Copy, Move and Remove dialogs, scripted: the exact questions and refusals,
// and every file's contents and mode afterwards. No answer and no fault loses a file. The work
// folder's button and the width of its label.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kelvarin/loop.h"
#include "tests/statetra/cmndpanel_support.h"

namespace {

using paneltest::PanelTest;
using Texts = std::vector<std::string>;
// Each entry of the directory: a file as "contents mode", a link as "-> target", a directory as "dir".
using Snapshot = std::map<std::string, std::string>;

// Describes the current directory, so the process must stand in the test's own. The map sorts by
// name, which makes two snapshots comparable whatever order readdir gives. Subdirectories are not
// entered: a change inside one goes unseen.
Snapshot snapshot() {
  Snapshot files;
  DIR* listing = opendir(".");
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat s;
    // lstat looks at the link itself. With stat, link.txt would look like src.txt, and an
    // operation that replaced the link by a file could go unnoticed.
    lstat(name.c_str(), &s);
    if (S_ISLNK(s.st_mode)) {
      char target[256] = "";
      // readlink adds no terminating zero, so the string is built from the returned length; a
      // failure (-1) gives an empty target.
      const ssize_t n = readlink(name.c_str(), target, sizeof target - 1);
      files[name] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISDIR(s.st_mode)) {
      files[name] = "dir";
    } else {
      char mode[8];
      // Only the permission bits, in octal without leading zeros: 0640 gives "640" and 0 gives
      // "0".
      snprintf(mode, sizeof mode, "%o", s.st_mode & 0777);
      files[name] = TempDir::read(name) + " " + mode;
    }
  }
  closedir(listing);
  return files;
}

// One scripted use of a menu item. An empty optional in chosen is a cancelled file dialog. A box
// for which answers holds nothing counts as agreed to, so only the declined cases list IDCANCEL.
// The changes are relative to the prepared directory; names not listed must stay as they were.
struct FileCase {
  const char* title;
  const char* item;
  std::vector<std::optional<std::string>> chosen;  // file dialog answers, relative to the directory
  std::vector<int> answers;                        // message boxes
  Texts boxes;                                     // "@" stands for the directory
  Snapshot changes;                                // "" for a file that is gone
};

class FileOperations : public PanelTest {
 protected:
  // Deletes everything in the current directory, hidden names included, so it must run only inside
  // the test's directory. The second pattern leaves out "." and "..". A failed deletion aborts,
  // because files left by one case would falsify the next.
  void prepare() {
    if (std::system("rm -rf ./* ./.[!.]*") != 0) std::abort();
    TempDir::write("src.txt", "source\n");
    // The two files get different modes, so after a copy over old.txt the snapshot shows whose
    // mode it has: "source\n 640" is the source's.
    chmod("src.txt", 0640);
    TempDir::write("old.txt", "old\n");
    chmod("old.txt", 0600);
    // The hard link shares the file itself, so it shows the same contents and mode as src.txt; the
    // symbolic link only names it.
    link("src.txt", "hard.txt");
    symlink("src.txt", "link.txt");
    mkdir("sub", 0755);
  }
  // Replaces each "@" by the directory's path: for a directory /tmp/d, "@/new.txt" becomes
  // "/tmp/d/new.txt".
  std::string expand(std::string text) const {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
      text.replace(at, 1, dir.path());
    return text;
  }
  // Prepares the files, scripts the dialogs, picks the menu item and compares the boxes and the
  // whole directory. Since every entry is compared, a stray temporary file fails a case as surely
  // as a lost one.
  void run(const FileCase& c) {
    SCOPED_TRACE(c.title);
    prepare();
    const Snapshot before = snapshot();
    std::vector<std::optional<std::string>> chosen;
    // Names are not tidied: "./src.txt" becomes "@/./src.txt", another spelling of the same file,
    // which a comparison of the two strings would miss. A cancelled dialog is passed on as it is.
    for (const auto& name : c.chosen) chosen.push_back(name ? std::optional<std::string>(expand("@/" + *name)) : name);
    choose(chosen);
    answers = c.answers;
    // The cases share one fixture, so the boxes of the case before must go.
    boxes.clear();
    pick(panel->fileMenuPulldown(), c.item);
    Texts expected;
    for (const std::string& box : c.boxes) expected.push_back(expand(box));
    EXPECT_EQ(boxes, expected);
    Snapshot after = before;
    for (const auto& [name, state] : c.changes) {
      // An empty string can mean "gone" because no existing entry has one: even an empty file is
      // recorded as a blank and its mode.
      if (state.empty()) after.erase(name);
      else after[name] = state;
    }
    EXPECT_EQ(snapshot(), after);
  }
};

// Both questions end just before the target, which each case appends. The source is fixed as
// src.txt, so a case with another source spells out its question.
const char kCopyQuestion[] = "Confirm to copy the file \n@/src.txt\n       to\n";
const char kMoveQuestion[] = "Confirm to move the file \n@/src.txt\n       to\n";

TEST_F(FileOperations, CopyMoveAndRemoveNeverLoseAFile) {
  // The "onto itself" cases expect the refusal as their only box: it comes before the question.
  // The directory case expects two, as that copy fails only after it was confirmed.
  const std::vector<FileCase> cases = {
      {"copy to a new name", "Copy file...", {"src.txt", "new.txt"}, {}, {std::string(kCopyQuestion) + "@/new.txt"},
       {{"new.txt", "source\n 640"}}},
      {"copy over an existing file: replaced whole, with the source's mode", "Copy file...", {"src.txt", "old.txt"}, {},
       {std::string(kCopyQuestion) + "@/old.txt"}, {{"old.txt", "source\n 640"}}},
      {"copy onto itself through ./", "Copy file...", {"src.txt", "./src.txt"}, {},
       {"@/src.txt\n\n  The file cannot be copied onto itself."}, {}},
      {"copy onto a hard link of itself", "Copy file...", {"src.txt", "hard.txt"}, {},
       {"@/src.txt\n\n  The file cannot be copied onto itself."}, {}},
      {"copy onto a symbolic link to itself", "Copy file...", {"src.txt", "link.txt"}, {},
       {"@/src.txt\n\n  The file cannot be copied onto itself."}, {}},
      {"copy declined", "Copy file...", {"src.txt", "old.txt"}, {IDCANCEL},
       {std::string(kCopyQuestion) + "@/old.txt"}, {}},
      {"copy cancelled at the source", "Copy file...", {std::nullopt}, {}, {}, {}},
      {"copy cancelled at the target", "Copy file...", {"src.txt", std::nullopt}, {}, {}, {}},
      {"copy of a directory fails and makes nothing", "Copy file...", {"sub", "new.txt"}, {},
       {"Confirm to copy the file \n@/sub\n       to\n@/new.txt", "@/sub\n\n  The file cannot be copied.\n\nIs a directory"},
       {}},
      {"move over an existing file", "Move file...", {"src.txt", "old.txt"}, {},
       {std::string(kMoveQuestion) + "@/old.txt"}, {{"src.txt", ""}, {"old.txt", "source\n 640"}}},
      {"move to a new name", "Move file...", {"src.txt", "new.txt"}, {}, {std::string(kMoveQuestion) + "@/new.txt"},
       {{"src.txt", ""}, {"new.txt", "source\n 640"}}},
      {"move onto a symbolic link to itself", "Move file...", {"src.txt", "link.txt"}, {},
       {"@/src.txt\n\n  The file cannot be moved onto itself."}, {}},
      {"move onto a hard link of itself", "Move file...", {"src.txt", "hard.txt"}, {},
       {"@/src.txt\n\n  The file cannot be moved onto itself."}, {}},
      {"move declined", "Move file...", {"src.txt", "new.txt"}, {IDCANCEL}, {std::string(kMoveQuestion) + "@/new.txt"},
       {}},
      {"remove", "Remove file...", {"old.txt"}, {}, {"@/old.txt\n\n  Confirm to delete the file ?"}, {{"old.txt", ""}}},
      {"remove declined", "Remove file...", {"old.txt"}, {IDCANCEL}, {"@/old.txt\n\n  Confirm to delete the file ?"}, {}},
      {"remove of a missing file", "Remove file...", {"none.txt"}, {}, {"@/none.txt\n\n  The file cannot be deleted."}, {}},
  };
  for (const FileCase& c : cases) run(c);
  // run does not clear dialogs, so the first two entries are those of the first case: the source
  // is asked for first, and the title of the second dialog names the source just chosen.
  EXPECT_EQ(dialogs.front(), "Copy file | *.*");
  EXPECT_EQ(dialogs[1], "Copy file " + dir.path() + "/src.txt | *.*");
}

// Run as a user whom permissions bind (see the CMakeLists).
TEST_F(FileOperations, FilesThePermissionsProtectAreRefusedUntouched) {
  // Root may read and write whatever the modes say, so the refusals expected below would not come.
  if (geteuid() == 0) GTEST_SKIP() << "root passes every permission test";
  const std::vector<FileCase> cases = {
      {"a read-only target", "Copy file...", {"src.txt", "old.txt"}, {}, {"@/old.txt\n\n  The file cannot be overwritten."},
       {{"old.txt", "old\n 400"}}},
      {"an unreadable source", "Move file...", {"old.txt"}, {},
       {"@/old.txt\n\n  The file cannot be moved.\n\nPermission denied: its mode (0000) does not let you read it"},
       {{"old.txt", "old\n 0"}}},
      {"an unreadable source copied", "Copy file...", {"old.txt"}, {},
       {"@/old.txt\n\n  The file cannot be copied.\n\nPermission denied: its mode (0000) does not let you read it"},
       {{"old.txt", "old\n 0"}}},
  };
  // The directory itself is writable, so each refusal in the loop is due to the file's own mode.
  chmod(".", 0755);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].title);
    prepare();
    // The mode hangs on the position in the table: the first case gets a read-only file, the
    // others an unreadable one. A case put in front would shift this.
    chmod("old.txt", i == 0 ? 0400 : 0);
    const Snapshot before = snapshot();
    std::vector<std::optional<std::string>> chosen;
    // The optional is dereferenced without a test, so this table must not hold a cancelled dialog.
    for (const auto& name : cases[i].chosen) chosen.push_back(expand("@/" + *name));
    choose(chosen);
    boxes.clear();
    pick(panel->fileMenuPulldown(), cases[i].item);
    // Exactly one box: the refusal comes without a question before it.
    EXPECT_EQ(boxes, (Texts{expand(cases[i].boxes[0])}));
    EXPECT_EQ(snapshot(), before);
    chmod("old.txt", 0600);
  }
  // A file in a directory that cannot be written cannot be removed.
  prepare();
  // Deleting a file needs write permission on its directory, not on the file. The file is
  // therefore written first and the directory closed afterwards, and opened again at the end so
  // that it can be cleared away.
  mkdir("locked", 0755);
  TempDir::write("locked/kept.txt", "kept\n");
  chmod("locked", 0555);
  choose({dir.path() + "/locked/kept.txt"});
  boxes.clear();
  pick(panel->fileMenuPulldown(), "Remove file...");
  EXPECT_EQ(boxes, (Texts{dir.path() + "/locked/kept.txt\n\n  The file cannot be deleted."}));
  EXPECT_EQ(TempDir::read("locked/kept.txt"), "kept\n");
  chmod("locked", 0755);
}

// The width text takes drawn in the window's font, measured as the window's painting does.
int drawnWidth(HWND window, const std::string& text) {
  HDC dc = GetDC(window);
  // A device context normally starts with a stock font, so without this the text would be measured
  // in other letters. The old font goes back in before the context is released.
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

// True for the second and later bytes of a UTF-8 letter, whose top two bits are 10. For the bytes
// C3 A9, C3 masks to C0 and is a start, A9 masks to 80 and is a continuation.
bool continuesALetter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The label was cut to 100 bytes whatever its letters' widths: wide ones ran past both ends of the
// button, and narrow ones left most of it empty. It is cut to the width it is drawn in, keeping the
// folder's beginning and its end with every letter whole, and cut again when the panel is resized.
TEST_F(PanelTest, TheWorkFolderLabelFitsItsButtonWhateverItsLetters) {
  realizeTopLevel();
  // Lets the pending messages finish, so that the size read below is the one the layout settled
  // on.
  wintest::runUntilIdle();
  const HWND top = topLevelWidget->getHWnd();
  const HWND button = panel->dirLabel()->getHWnd();
  RECT laidOut{};
  GetWindowRect(top, &laidOut);
  const std::string prefix = "Work Directory > ";
  const struct {
    const char* title;
    const char* letter;
  } cases[] = {{"wide letters", "x"}, {"wider letters", "W"}, {"narrow letters", "i"},
               {"two-byte letters", "\xC3\xA9"}, {"three-byte letters", "\xE6\xBC\xA2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::string path = dir.path();
    // Twenty nested folders, each with 16 letters and a two-digit number. That adds 380 letters
    // with the slashes, or 1020 bytes when a letter takes three. mkdir makes no parents, so each
    // level is made in turn.
    for (int depth = 10; depth < 30; ++depth) {
      std::string name;
      for (int i = 0; i < 16; ++i) name += c.letter;
      path += "/" + name + std::to_string(depth);
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    // updateWorkDirectory takes no path, and the label is expected to show the process's current
    // directory, so this must come first.
    ASSERT_EQ(chdir(path.c_str()), 0);
    panel->updateWorkDirectory();
    // As laid out, then narrower and wider: each time the panel is resized.
    for (const int width : {0, 300, 1300}) {
      SCOPED_TRACE(width);
      if (width != 0) {
        SetWindowPos(top, nullptr, 0, 0, width, laidOut.bottom - laidOut.top, SWP_NOMOVE | SWP_NOZORDER);
        wintest::runUntilIdle();
      }
      RECT client{};
      GetClientRect(button, &client);
      const std::string shown = label();
      // A push button's frame takes two pixels on each side.
      EXPECT_LE(drawnWidth(button, shown), client.right - 4) << shown;
      // Must hold before the prefix is cut off: substr throws when the label is shorter than that.
      ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
      const std::string folder = shown.substr(prefix.size());
      // The whole path fitted, so there is no cut to examine.
      if (folder == path) continue;
      // At least two thirds of the width must be used: a client width of 300 asks for a label of
      // 200 or more. Multiplying both sides avoids a rounding division.
      EXPECT_GE(3 * drawnWidth(button, shown), 2 * client.right) << "the label fills its button: " << shown;
      const size_t dots = folder.find("...");
      ASSERT_NE(dots, std::string::npos) << shown;
      const std::string head = folder.substr(0, dots), tail = folder.substr(dots + 3);
      EXPECT_EQ(path.compare(0, head.size(), head), 0) << shown;
      EXPECT_FALSE(head.empty()) << shown;
      // Keeps the subtraction in the next check from wrapping around, as the sizes are unsigned.
      ASSERT_LT(tail.size(), path.size());
      EXPECT_EQ(path.compare(path.size() - tail.size(), tail.size(), tail), 0) << shown;
      EXPECT_GT(tail.size(), head.size()) << "its own name, at its end, gets the most room: " << shown;
      // The byte looked at is the first one dropped after the head. If it continued a letter, the
      // head would end in the middle of that letter; in the same way the tail must not begin with
      // such a byte.
      EXPECT_FALSE(continuesALetter(path[head.size()])) << shown;
      EXPECT_FALSE(continuesALetter(tail[0])) << shown;
    }
    // Back to the first size, so the width 0 of the next case again means the panel as laid out.
    SetWindowPos(top, nullptr, 0, 0, laidOut.right - laidOut.left, laidOut.bottom - laidOut.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    wintest::runUntilIdle();
  }
  // The current directory belongs to the process and outlasts the test, so the deep folder is left
  // here.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

}  // namespace
