// FileMenu: the items of the File menu, what each choice fires with and without unsaved work,
// the close box, dropped files, the file name and the window title.
#include <sys/stat.h>

#include "filemenu_fixture.h"
#include "kelvarin/filesel.h"
#include "kelvarin/pulldown.h"
#include "zun/calldata.h"

namespace kt {
namespace {

// A Save or Save As handler that saves: it clears the changed flag.
int saveWork(Cback& cb) {
  // The menu judges a save by this flag, not by the handler's return value: once it is 0 the
  // pending Quit or Kill follows, and while it stays 1 nothing more fires.
  static_cast<FileMenu*>(cb.owner())->setChanged(0);
  return 0;
}

using Fired = std::vector<std::string>;

// Drives the menu the way the window does, without opening the pulldown. The reasons that fire are
// read from firedReasons(), which adds up over choices, so a test clears it before the step it
// checks.
class FileMenuChoices : public FileMenuTest {
 protected:
  // Needs a live menu_. A test that has given its menu away calls the static form with the
  // pulldown it kept.
  void choose(const char* text) { choose(menu_->menu(), text); }
  // The item's choice as the window reports it to the menu.
  static void choose(PulldownMenu* menu, const char* text) {
    String item(text);
    // The call data carries a one-based number: the item at index 0 is reported as 1.
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
  }
  void closeBox() {
    wintest::chooseSystemCommand(top_->getHWnd(), SC_CLOSE);
    // Run before returning, so that whatever closing the window leaves in the queue has been
    // handled when the test reads the reasons.
    drain();
  }
};

TEST_F(FileMenuChoices, WithoutUnsavedWorkEveryChoiceFiresAtOnce) {
  struct Case {
    const char* fileName;
    const char* choice;
    Fired fired;
  };
  // Save on an unnamed file turns into Save As. Exit on one fires two reasons, the save first and
  // then Quit, while a named file gets the single Exit reason.
  const Case cases[] = {
      {"", "New", {"FileMenuNew"}},
      {"", "Open...", {"FileMenuLoad"}},
      {"", "Save", {"FileMenuSaveAs"}},
      {"door", "Save", {"FileMenuSave"}},
      {"door", "Save As...", {"FileMenuSaveAs"}},
      {"door", "Exit", {"FileMenuExit"}},
      {"", "Exit", {"FileMenuSaveAs", "FileMenuQuit"}},
      {"", "Quit", {"FileMenuQuit"}},
      {"", "Print", {"FileMenuPrint"}},
  };
  make("", ".str");
  for (const Case& c : cases) {
    menu_->setFileName(String(c.fileName), String());
    // Cleared after the name is set, so that the comparison holds just the reasons of the choice
    // itself.
    firedReasons().clear();
    choose(c.choice);
    EXPECT_EQ(firedReasons(), c.fired) << c.choice << " on '" << c.fileName << "'";
  }
  firedReasons().clear();
  // The last row left the file unnamed, yet closing asks for no Save As: with the changed flag
  // down there is nothing to keep.
  closeBox();
  EXPECT_EQ(firedReasons(), Fired{"FileMenuKill"});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FileMenuChoices, UnsavedWorkIsAskedForBeforeGoingOn) {
  struct Case {
    const char* fileName;
    int answer;
    bool saves;  // the save handler clears the changed flag
    Fired fired;
  };
  // Yes does not promise the close. In the fourth row the Save handler leaves the flag set, as a
  // failed save would, so Kill is withheld; No goes straight to Kill, and Cancel fires nothing.
  const Case cases[] = {
      {"door", IDCANCEL, true, {}},
      {"door", IDNO, false, {"FileMenuKill"}},
      {"door", IDYES, true, {"FileMenuSave", "FileMenuKill"}},
      {"door", IDYES, false, {"FileMenuSave"}},
      {"", IDYES, true, {"FileMenuSaveAs", "FileMenuKill"}},
  };
  make("", ".str");
  for (const Case& c : cases) {
    menu_->setFileName(String(c.fileName), String());
    menu_->setChanged(1);
    // Drops the saveWork handlers of the row before. Without this the row whose save fails would
    // still have its flag cleared and Kill would fire. The recorders go too, hence recordAll
    // again.
    menu_->removeAllCallbacks();
    recordAll();
    if (c.saves) {
      menu_->addCallback(FileMenuSave, saveWork, nullptr);
      menu_->addCallback(FileMenuSaveAs, saveWork, nullptr);
    }
    firedReasons().clear();
    boxes_.clear();
    answers_ = {c.answer};
    closeBox();
    EXPECT_EQ(firedReasons(), c.fired) << c.fileName << " " << c.answer;
    // An assertion that ends the test, because the next lines index boxes_[0].
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Save work before exit ?");
    EXPECT_EQ(boxes_[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    // Kill is a report to the application, not the closing itself: no handler here deletes the
    // window, so it outlives even the rows that fire Kill.
    EXPECT_TRUE(IsWindow(top_->getHWnd()));
  }
  // The same question guards New, Open... and Quit.
  for (const char* choice : {"New", "Open...", "Quit"}) {
    // Set anew for each choice; the last row above ended with a handler that cleared the flag.
    menu_->setChanged(1);
    firedReasons().clear();
    answers_ = {IDCANCEL};
    choose(choice);
    EXPECT_EQ(firedReasons(), Fired{}) << choice;
  }
}

TEST_F(FileMenuChoices, ExitOnAnUnnamedFileQuitsOnlyAfterTheSave) {
  make("", ".str");
  // No save handler is registered yet, so Save As fires but the flag stays 1. To the menu that is
  // the same as a user who cancelled the dialog.
  menu_->setChanged(1);
  choose("Exit");
  EXPECT_EQ(firedReasons(), Fired{"FileMenuSaveAs"}) << "Save As was cancelled";
  firedReasons().clear();
  // The flag is still 1 from the first Exit. Now the handler clears it during Save As, and the
  // menu, looking at it afterwards, goes on to Quit.
  menu_->addCallback(FileMenuSaveAs, saveWork, nullptr);
  choose("Exit");
  EXPECT_EQ(firedReasons(), (Fired{"FileMenuSaveAs", "FileMenuQuit"}));
  // A named file is saved by the Exit handler itself: no question, no Quit.
  menu_->setFileName(String("door"), String());
  // boxes_ is not cleared anywhere in this test, so the check at the end covers the three Exit
  // choices together.
  menu_->setChanged(1);
  firedReasons().clear();
  choose("Exit");
  EXPECT_EQ(firedReasons(), Fired{"FileMenuExit"});
  EXPECT_TRUE(boxes_.empty());
}

// A Quit handler that ends the editor: the FileMenu, its menu and its window go.
CppTopLevel* closingTop = nullptr;
// Deletes the very menu whose notification is running, so control returns from here into calls
// whose objects are gone. They must not touch a member afterwards. The null closingTop tells the
// test that the handler ran.
int endEditor(Cback& cb) {
  delete static_cast<FileMenu*>(cb.owner());
  delete closingTop;
  closingTop = nullptr;
  return 0;
}

TEST_F(FileMenuChoices, HandlerMayDeleteTheEditor) {
  make("", ".str");
  menu_->addCallback(FileMenuQuit, endEditor, nullptr);
  closingTop = top_;
  // The handler takes over both objects. Clearing top_ and menu_ before the choice keeps the
  // fixture from holding pointers to deleted memory, and the pulldown must be fetched while menu_
  // is still set.
  top_ = nullptr;
  PulldownMenu* pulldown = menu_->menu();
  menu_ = nullptr;
  choose(pulldown, "Quit");
  EXPECT_EQ(closingTop, nullptr);
}

TEST_F(FileMenuChoices, DroppedFileOfTheEditorsExtensionIsOpened) {
  make("", ".str");
  menu_->acceptDroppedFiles(1);
  top_->show();
  String opened;
  struct Opener {
    // Stands for an application's load handler. It asks for a name as usual, and fileSelection
    // answers 1 with the dropped file instead of opening a dialog.
    static int load(Cback& cb) {
      FileMenu* m = static_cast<FileMenu*>(cb.owner());
      String name;
      EXPECT_EQ(m->fileSelection(name), 1);
      m->setFileName(name, String());
      return 0;
    }
  };
  menu_->addCallback(FileMenuLoad, Opener::load, nullptr);
  platform::setFileDialogResponder([](const OPENFILENAMEA&) -> std::optional<std::string> {
    ADD_FAILURE() << "no dialog for a dropped file";
    return std::nullopt;
  });
  // One foreign file and two that match ".str". The first match is taken: a.txt is passed over,
  // and both the question and the final name speak of b.str, not c.str.
  const std::vector<std::string> files = {cwd() + "/a.txt", cwd() + "/b.str", cwd() + "/c.str"};
  menu_->setChanged(1);
  answers_ = {IDCANCEL};
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 5, 5, files));
  drain();
  EXPECT_EQ(firedReasons(), Fired{});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Work does not yet saved\n\nOpen " + cwd() + "/b.str in its place ?");
  EXPECT_EQ(boxes_[0].type, MB_OKCANCEL | MB_ICONQUESTION);

  // The cancelled drop left the flag at 1, so the same drop asks again. After OK the load handler
  // picks up the name, and droppedFile must be null so that a later Open does not reuse it.
  answers_ = {IDOK};
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 5, 5, files));
  drain();
  EXPECT_EQ(firedReasons(), Fired{"FileMenuLoad"});
  EXPECT_EQ(menu_->fileName(), String((cwd() + "/b.str").c_str()));
  EXPECT_EQ(FileMenu::droppedFile, nullptr);

  firedReasons().clear();
  // The window still takes the drop, so dropFiles succeeds; it is the menu that finds no matching
  // extension and fires nothing.
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 5, 5, {cwd() + "/a.txt"}));
  drain();
  EXPECT_EQ(firedReasons(), Fired{}) << "no file of the editor's kind";

  menu_->acceptDroppedFiles(0);
  // With dropping turned off the window itself refuses, so here dropFiles answers false.
  EXPECT_FALSE(wintest::dropFiles(top_->getHWnd(), 5, 5, files));
}

// The native texts of a menu's items, "-" for a separator.
std::vector<std::string> itemTexts(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = "";
    // Asked by position, since a separator has no text to find it by; its empty string becomes
    // "-".
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.push_back(text[0] ? text : "-");
  }
  return texts;
}

TEST_F(FileMenuChoices, ItemsAndAcceleratorsOfBothModes) {
  struct Case {
    const char* extension;
    int withPrint;
    std::vector<std::string> items;
  };
  // The extension "no-file" selects the shorter menu: Restore takes the place of Open..., and New
  // and Save As are absent. Without print, the Print item goes together with one separator.
  const Case cases[] = {
      {".str", 1, {"&New\tAlt+N", "&Open...\tF2", "&Save\tF4", "Save &As...\tAlt+S", "E&xit\tAlt+X", "-",
                   "&Print\tCtrl+P", "-", "&Quit\tAlt+Q"}},
      {"no-file", 0, {"&Restore\tF2", "&Save\tF4", "E&xit\tAlt+X", "-", "&Quit\tAlt+Q"}},
  };
  for (const Case& c : cases) {
    make("", c.extension, c.withPrint);
    // Gives the keyboard focus to a child of the window, so F2 has to reach the menu from there.
    Pane* pane = new Pane(top_, "pane");
    top_->show();
    pane->setFocus();
    drain();
    EXPECT_EQ(itemTexts(reinterpret_cast<HMENU>(menu_->menu()->getHWnd())), c.items) << c.extension;
    EXPECT_EQ(itemTexts(GetMenu(top_->getHWnd())), std::vector<std::string>{"&File"});
    firedReasons().clear();
    wintest::pressKey(VK_F2);
    drain();
    EXPECT_EQ(firedReasons(), Fired{"FileMenuLoad"}) << c.extension;

    // The load item, whichever its text, is grayed by its callback name.
    menu_->disableChoice(FileMenuLoad, 1);
    // Neither Kill nor Help has an item in these menus. Disabling them must pass quietly and leave
    // the load item's state alone.
    menu_->disableChoice(FileMenuKill, 1);
    menu_->disableChoice(FileMenuHelp, 1);
    firedReasons().clear();
    wintest::pressKey(VK_F2);
    drain();
    EXPECT_EQ(firedReasons(), Fired{}) << c.extension;
    menu_->enableChoice(FileMenuLoad);
    wintest::pressKey(VK_F2);
    drain();
    EXPECT_EQ(firedReasons(), Fired{"FileMenuLoad"}) << c.extension;
    // Both modes share top_, so the menu, its bar and the pane are taken down before the next pass
    // builds its own.
    delete menu_;
    menu_ = nullptr;
    delete bar_;
    delete pane;
  }
}

TEST_F(FileMenuChoices, WindowsOwnPulldownIsOnlyRemembered) {
  bar_ = new MenuBar(top_, "MenuBar", 0);
  PulldownMenu* own = new PulldownMenu(bar_, "FileMenu", String());
  bar_->addPulldown(own, String("&File"));
  own->addButton(String("Open... | F2"));
  // Given a pulldown that the window built, FileMenu adds no items and fires nothing for its
  // choices. It still keeps the title and guards the close box.
  menu_ = new FileMenu(own, String("door"), String(".edt"), 1);
  recordAll();
  EXPECT_EQ(itemTexts(reinterpret_cast<HMENU>(own->getHWnd())), std::vector<std::string>{"&Open...\tF2"});
  EXPECT_EQ(title(), cwd() + "/  door.edt");
  choose(own, "Open...");
  EXPECT_EQ(firedReasons(), Fired{}) << "the window handles its own menu";
  menu_->setChanged(1);
  answers_ = {IDNO};
  wintest::chooseSystemCommand(top_->getHWnd(), SC_CLOSE);
  drain();
  EXPECT_EQ(firedReasons(), Fired{"FileMenuKill"});
}

class FileMenuNames : public FileMenuTest {};

TEST_F(FileMenuNames, FileNameTakesTheExtensionAndTheTitleShowsIt) {
  const std::string longDir = "a-directory-name-that-is-long/and-a-second-one-as-long";
  struct Case {
    const char* defaultExtension;
    std::string name, extension;
    std::string fileName, title;
  };
  // The local name hides the method from its own initializer onwards, so this-> is needed to reach
  // the fixture's cwd().
  const std::string cwd = this->cwd();
  const std::string longShown = cwd + "/" + longDir + "/";
  // Thirteen three-byte characters: the cut 37 bytes from the end falls inside one of them.
  std::string japanese;
  for (int i = 0; i < 13; ++i) japanese += "\xE6\x97\xA5";
  const std::string longUtf8 = "a-directory-name-that-is-long/" + japanese + "x";
  // The shown directory ends in 39 bytes of Japanese and "x/". Its last 37 bytes would start at
  // byte 4 of the Japanese, inside the second character, so the cut moves on to byte 6 and eleven
  // whole characters remain.
  const std::string utf8Shown = cwd + "/" + longUtf8 + "/";
  // A given extension wins over the default, and an empty default keeps the name's own. "dir/.str"
  // has no base name and counts as unnamed. With "no-file" the name stays as given, without
  // extension or working directory.
  const Case cases[] = {
      {".str", "a.txt", "", cwd + "/a.str", cwd + "/  a.str"},
      {".str", "a.txt", ".edt", cwd + "/a.edt", cwd + "/  a.edt"},
      {".str", "/abs/./b", "", "/abs/b.str", "/abs/  b.str"},
      {".str", "/top", "", "/top.str", "/  top.str"},
      {"", "notes.txt", "", cwd + "/notes.txt", cwd + "/  notes.txt"},
      {".str", "", "", "", "(No name)"},
      {".str", "dir/.str", "", "", "(No name)"},
      {".str", longDir + "/x", "", longShown + "x.str",
       longShown.substr(0, 10) + "..." + longShown.substr(longShown.size() - 37) + "  x.str"},
      {".str", longUtf8 + "/x", "", utf8Shown + "x.str",
       utf8Shown.substr(0, 10) + "..." + japanese.substr(6) + "x/  x.str"},
      {"no-file", "panel", "", "panel", "panel"},
      {"no-file", "/abs/panel", "", "/abs/panel", "/abs/  panel"},
  };
  for (const Case& c : cases) {
    make("", c.defaultExtension);
    menu_->setFileName(String(c.name.c_str()), String(c.extension.c_str()));
    EXPECT_EQ(std::string(menu_->fileName().chars()), c.fileName) << c.name;
    EXPECT_EQ(title(), c.title) << c.name;
    delete menu_;
    menu_ = nullptr;
    delete bar_;
  }
}

TEST_F(FileMenuNames, ChangedFlagMarksTheTitleAndTheIconNameIsTheBaseName) {
  make("", ".str");
  EXPECT_EQ(title(), "(No name)");
  menu_->setChanged(1);
  EXPECT_EQ(title(), "(changed)  (No name)");
  menu_->setFileName(String("work/door.txt"), String());
  EXPECT_EQ(title(), "(changed)  " + cwd() + "/work/  door.str");
  menu_->setChanged(0);
  EXPECT_EQ(title(), cwd() + "/work/  door.str");
  top_->show();
  wintest::minimizeWindow(top_->getHWnd());
  wintest::runUntilIdle();
  // The icon caption takes the base name as it was passed, cab.txt, although the file name itself
  // gets the default extension .str.
  menu_->setFileName(String("work/cab.txt"), String());
  char caption[256] = "";
  GetWindowTextA(top_->getHWnd(), caption, sizeof caption);
  EXPECT_STREQ(caption, "cab.txt");
}

TEST_F(FileMenuNames, NewDirectoryOrExtensionMovesTheFileDialog) {
  make("", ".str");
  ASSERT_EQ(mkdir("work", 0755), 0);
  platform::setFileDialogResponder([](const OPENFILENAMEA&) { return std::optional<std::string>(); });
  String name;
  // Called for its side effect: the first selection creates the dialog as a child of the window.
  // The responder cancels it, but the dialog stays and can be examined.
  menu_->fileSelection(name);
  FileSelectDialog* dialog = nullptr;
  for (unsigned i = 0; i < top_->size(); ++i)
    if (top_->child(static_cast<int>(i))->isKindOf(class_FileSelectDialog))
      dialog = static_cast<FileSelectDialog*>(top_->child(static_cast<int>(i)));
  ASSERT_NE(dialog, nullptr);
  menu_->setFileName(String("work/door"), String(".edt"));
  EXPECT_EQ(dialog->pattern(), String("*.edt"));
  // The dialog keeps the directory as it was typed, while directory() answers the absolute path.
  EXPECT_EQ(dialog->initialDirectory(), String("work"));
  EXPECT_EQ(menu_->directory(), String((cwd() + "/work").c_str()));
  // A name without directory or extension takes the dialog back to the default pattern and an
  // empty initial directory, rather than keeping "work" and ".edt".
  menu_->setFileName(String("cab"), String());
  EXPECT_EQ(dialog->pattern(), String("*.str"));
  EXPECT_EQ(dialog->initialDirectory(), String(""));
}

}  // namespace
}  // namespace kt
