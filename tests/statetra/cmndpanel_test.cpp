// The command panel: opening by kind (one table over kind, Shift and Control), drops and the
// command line, the work-directory label, "-geometry", the output window, and the editors it
// owns until they close or the panel quits.
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/textedit.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/loop.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "statetra/fileedt.h"
#include "tests/editor/editor_support.h"
#include "tests/kelvarin/file_selections.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/platform/framing_presenter.h"
#include "tests/statetra/cmndpanel_support.h"
#include "tests/statetra/simulated.h"
#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/library.h"
#include "zun/orderedc.h"

namespace paneltest {

QOR_DEFINE_ABSTRACT_CLASS(DrawingDouble, Object, 1, nullptr)

PanelEditorKind drawingDoubleKind() {
  PanelEditorKind kind;
  kind.editorClass = &class_DrawingDouble;
  kind.closeReason = Symbol("CloseRequest");
  kind.make = [](CppTopLevel* top, const String& fileName) -> Object* { return new DrawingDouble(top, fileName); };
  kind.unsaved = [](Object* editor, String& fileName) {
    fileName = "drawing.tvx";
    return static_cast<DrawingDouble*>(editor)->unsaved;
  };
  return kind;
}

}  // namespace paneltest

namespace {

using paneltest::actions;
using paneltest::base;
using paneltest::DrawingDouble;
using paneltest::PanelTest;
using Texts = std::vector<std::string>;

// Long enough for the output window's update, a timer of the shortest period.
void settle() { wintest::runFor(20); }

// The editors opened since `from`, as "diagram a.str" or "text notes.txt"; the drawing double
// records itself.
void recordOpened(const OrderedCltn& editors, int from) {
  for (int i = from; i < static_cast<int>(editors.size()); ++i) {
    Object* editor = editors.atIndex(i);
    String name;
    if (editor->isKindOf(class_GraphEditor)) {
      static_cast<GraphEditor*>(editor)->fileName(name);
      actions().push_back("diagram " + base(name));
    } else if (editor->isKindOf(class_FileEditor)) {
      actions().push_back("text " + base(static_cast<FileEditor*>(editor)->fileMenu()->fileName()));
    } else if (editor->isKindOf(paneltest::class_DrawingDouble)) {
      actions().push_back("drawing " + static_cast<DrawingDouble*>(editor)->name());
    }
  }
}

// Opens the names as the program opens those given on its command line in the current directory.
void openCommandLine(BaseCmndPanel& panel, std::vector<std::string> names) {
  const paneltest::ProgramArguments arguments(std::move(names), "panel");
  panel.openArguments();
}

struct OpeningCase {
  const char* name;
  int shift, ctrl;
  int times;  // opened this many times in a row
  Texts actions;
  int handled;
  const char* workDirectory;  // relative to the test's directory
};

class OpeningByKind : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    mkdir("sub", 0755);
    for (const char* file : {"notes.txt", "makefile", "Makefile", "build.MAK", "prog.exe", "list.bdc", "p.tvx"})
      TempDir::write(file, "text\n");
    // Executable and a script by its contents: still opened as text.
    TempDir::write("script", "#!/bin/sh\necho run\n");
    chmod("script", 0755);
  }
};

TEST_F(OpeningByKind, EachKindWithShiftAndControlTakesItsAction) {
  const std::vector<OpeningCase> cases = {
      {"a.str", 0, 0, 1, {"diagram a.str"}, 0, ""},
      {"a.str", 0, 0, 2, {"diagram a.str"}, 0, ""},  // the second time raises the open editor
      {"A.STR", 0, 1, 1, {"text A.STR"}, 0, ""},
      {"p.tvx", 0, 0, 1, {"drawing p.tvx"}, 0, ""},
      {"p.tvx", 0, 0, 2, {"drawing p.tvx", "drawing p.tvx"}, 0, ""},
      {"p.tvx", 0, 1, 1, {"text p.tvx"}, 0, ""},
      {"notes.txt", 0, 0, 2, {"text notes.txt", "text notes.txt"}, 0, ""},
      {"makefile", 0, 0, 1, {"make makefile"}, 0, ""},
      {"Makefile", 0, 0, 1, {"make Makefile"}, 0, ""},
      {"build.MAK", 0, 0, 1, {"make build.MAK"}, 0, ""},
      {"makefile", 0, 1, 1, {"text makefile"}, 0, ""},
      {"prog.exe", 0, 0, 1, {"run file prog.exe"}, 0, ""},
      {"prog.exe", 0, 1, 1, {"run file prog.exe -traceOff"}, 0, ""},
      {"list.bdc", 0, 0, 1, {"batch list.bdc"}, 0, ""},
      {"list.bdc", 0, 1, 1, {"text list.bdc"}, 0, ""},
      {"script", 0, 0, 1, {"text script"}, 0, ""},
      {"sub", 0, 0, 1, {}, 1, "/sub"},
      {"sub", 1, 0, 1, {}, 1, "/sub"},
      // Not a directory: the parent fallback keeps the file's directory.
      {"notes.txt", 1, 0, 1, {}, 1, ""},
      {"makefile", 1, 0, 1, {}, 1, ""},
      {"sub", 1, 1, 1, {"terminal sub"}, 1, ""},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " shift " + std::to_string(c.shift) + " ctrl " + std::to_string(c.ctrl));
    actions().clear();
    const int before = static_cast<int>(panel->editorsInOrder().size());
    int handled = 0;
    for (int i = 0; i < c.times; ++i) panel->openByKind(String(c.name), handled, c.shift, c.ctrl);
    recordOpened(panel->editorsInOrder(), before);
    EXPECT_EQ(actions(), c.actions);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(std::string(currentDirectory()), dir.path() + c.workDirectory);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    closeAll();
  }
}

TEST_F(OpeningByKind, DropsAndCommandLineArgumentsTakeTheSamePath) {
  TempDir::write("sub/inner.txt", "inner\n");
  // A folder first: it becomes the work directory and the file after it is not opened.
  ASSERT_TRUE(wintest::dropFiles(topLevelWidget->getHWnd(), 5, 5, {dir.path() + "/sub", dir.path() + "/notes.txt"}));
  wintest::runUntilIdle();
  EXPECT_EQ(std::string(currentDirectory()), dir.path() + "/sub");
  EXPECT_EQ(panel->editorsInOrder().size(), 0u);

  ASSERT_TRUE(wintest::dropFiles(topLevelWidget->getHWnd(), 5, 5,
                                 {dir.path() + "/makefile", dir.path() + "/a.str", dir.path() + "/p.tvx"}));
  wintest::runUntilIdle();
  recordOpened(panel->editorsInOrder(), 0);
  EXPECT_EQ(actions(), (Texts{"make makefile", "diagram a.str", "drawing p.tvx"}));
  EXPECT_EQ(std::string(currentDirectory()), dir.path() + "/sub") << "drops change no directory";

  // The command line: each name opens, and the work directory follows its directory part; a
  // directory ends at its parent and stops the list.
  closeAll();
  actions().clear();
  openCommandLine(*panel, {dir.path() + "/sub/inner.txt", dir.path() + "/sub", "notes.txt"});
  recordOpened(panel->editorsInOrder(), 0);
  EXPECT_EQ(actions(), (Texts{"text inner.txt"}));
  EXPECT_EQ(std::string(currentDirectory()), dir.path());
}

// Opening the first name moves the work directory to its folder: each later name is still the
// file the user named from where the program was started, not one in a folder below.
TEST_F(OpeningByKind, CommandLineNamesAreTakenFromWhereTheProgramWasStarted) {
  TempDir::write("sub/one.txt", "one\n");
  TempDir::write("sub/two.txt", "two\n");
  openCommandLine(*panel, {"sub/one.txt", "./sub/two.txt"});
  Texts opened;
  for (int i = 0; i < static_cast<int>(panel->editorsInOrder().size()); ++i) {
    FileEditor* text = static_cast<FileEditor*>(panel->editorsInOrder().atIndex(i));
    opened.push_back(std::string(text->fileMenu()->fileName().chars()) + ": " + text->text().chars());
  }
  EXPECT_EQ(opened, (Texts{dir.path() + "/sub/one.txt: one\n", dir.path() + "/sub/two.txt: two\n"}));
  EXPECT_EQ(std::string(currentDirectory()), dir.path() + "/sub");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  closeAll();
}

// A file dropped on a text window the panel opened opens by its kind, as on the panel: the
// window's unsaved text stays, and nothing asks about saving it.
TEST_F(OpeningByKind, ADropOnATextWindowOpensByKindAndKeepsItsUnsavedText) {
  panel->openTextEditor(String((dir.path() + "/notes.txt").c_str()));
  ASSERT_EQ(panel->editorsInOrder().size(), 1u);
  FileEditor* text = static_cast<FileEditor*>(panel->editorsInOrder().atIndex(0));
  text->textWidget()->replaceFrom(0, String("unsaved "));
  CppTopLevel* top = QOR_CAST(CppTopLevel, panel->openEditors().atKey(*text));
  ASSERT_TRUE(wintest::dropFiles(top->getHWnd(), 5, 5, {dir.path() + "/p.tvx"}));
  wintest::runUntilIdle();
  recordOpened(panel->editorsInOrder(), 1);
  EXPECT_EQ(actions(), (Texts{"drawing p.tvx"}));
  EXPECT_EQ(std::string(text->text().chars()), "unsaved ");
  EXPECT_EQ(std::string(text->fileMenu()->fileName().chars()), dir.path() + "/notes.txt");
  EXPECT_TRUE(boxes.empty());
  closeAll();
}

TEST_F(OpeningByKind, TheEditMenuProposesNoNameForANewFile) {
  PulldownMenu* edit = panel->editMenu();
  choose({dir.path() + "/no-name.str", dir.path() + "/notes.txt", dir.path() + "/no-name"});
  pick(edit, "State Transition...");
  pick(edit, "Textual...");
  pick(edit, "GUI...");
  recordOpened(panel->editorsInOrder(), 0);
  EXPECT_EQ(actions(), (Texts{"diagram ", "text notes.txt", "drawing "}));
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].substr(0, dialogs[0].find(" | ")), "State Transition");
  EXPECT_NE(dialogs[0].find("no-name"), std::string::npos) << dialogs[0];
  EXPECT_EQ(dialogs[2].substr(0, dialogs[2].find(" | ")), "GUI");
}

// With the work folder removed, the panel's file selections opened in the root, where a name typed
// is a file in the root; they open in the work folder, or in the home where it has no name.
TEST_F(PanelTest, EveryFileSelectionOpensInTheWorkFolderOrTheHome) {
  const std::string work = dir.path() + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
  const auto choice = [](PulldownMenu* menu, const char* item) {
    return kt::SelectionUnderTest{item, [menu, item] { pick(menu, item); }};
  };
  PulldownMenu* edit = panel->editMenu();
  kt::expectSelectionsOpenWhereTheDocumentIs(
      work, false, [this] { return boxes.size(); },
      {choice(edit, "State Transition..."), choice(edit, "Textual..."), choice(edit, "GUI...")});
  EXPECT_EQ(panel->editorsInOrder().size(), 0u);
}

TEST_F(PanelTest, TheWorkDirectoryLabelShortensHomeOnlyAsAPrefix) {
  for (const char* d : {"me", "me/work", "meadow", "home", "home/me", "srv", "srv/me", "srv/me/work"})
    mkdir(d, 0755);
  const std::string t = dir.path();
  struct Case {
    std::string home, cwd, label;
  };
  const std::vector<Case> cases = {
      {t + "/me", t + "/me/work", "~me/work"},
      {t + "/me/", t + "/me/work", "~me/work"},
      {t + "/me", t + "/me", "~me"},
      {t + "/me", t + "/meadow", t + "/meadow"},
      {t + "/home/me", t + "/srv/me/work", t + "/srv/me/work"},
      {"", t + "/srv", t + "/srv"},
      {t + "/me", "/", "/"},
  };
  const char* savedHome = std::getenv("HOME");
  const std::string kept = savedHome ? savedHome : "";
  for (const Case& c : cases) {
    if (c.home.empty()) unsetenv("HOME");
    else setenv("HOME", c.home.c_str(), 1);
    ASSERT_EQ(chdir(c.cwd.c_str()), 0);
    panel->updateWorkDirectory();
    EXPECT_EQ(label(), "Work Directory > " + c.label) << c.home << " " << c.cwd;
  }
  if (savedHome) setenv("HOME", kept.c_str(), 1);
  ASSERT_EQ(chdir(t.c_str()), 0);
}

// The output window costs a start as much as the panel's own menus: it is made for the first
// output, from the loop as the update is, never inside a write.
TEST_F(PanelTest, TheOutputWindowIsMadeForTheFirstOutputOnly) {
  settle();
  const unsigned before = topLevels().size();
  std::cout << "first line" << std::endl;
  EXPECT_EQ(topLevels().size(), before);
  settle();
  ASSERT_EQ(topLevels().size(), before + 1);
  EXPECT_EQ(topLevels().atIndex(static_cast<int>(before)), panel->outputTop());
  EXPECT_EQ(output(), "first line\n");
}

TEST_F(PanelTest, OutputReachesTheWindowFromTheLoopAndShowsItAgainAfterItWasClosed) {
  CppTopLevel* top = panel->outputTop();
  std::cout << "first line" << std::endl;
  EXPECT_EQ(output(), "") << "nothing is drawn inside the write";
  settle();
  EXPECT_EQ(output(), "first line\n");
  EXPECT_TRUE(IsWindowVisible(top->getHWnd()));

  wintest::clickCloseBox(top->getHWnd());
  wintest::runUntilIdle();
  EXPECT_FALSE(IsWindowVisible(top->getHWnd())) << "closing hides it";
  std::cerr << "an error" << std::endl;
  settle();
  EXPECT_TRUE(IsWindowVisible(top->getHWnd())) << "the next output shows it again";
  EXPECT_EQ(output(), "first line\nan error\n");

  top->hide();
  pick(panel->commandMenu(), "Show standard output");
  EXPECT_TRUE(IsWindowVisible(top->getHWnd()));
}

TEST_F(PanelTest, ABurstOfOutputRunsNoHandlerInsideTheWritesAndKeepsTheNewestLines) {
  wintest::traceMessages(true);
  for (int i = 0; i < 100000; ++i) std::cout << "line " << i << std::endl;
  EXPECT_TRUE(wintest::takeTrace().empty()) << "no message was sent or dispatched while writing";
  wintest::traceMessages(false);
  EXPECT_EQ(output(), "");
  settle();
  const std::string shown = output();
  // The window keeps 1000 lines, the empty one after the last line end among them.
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "line 99001");
  EXPECT_EQ(shown.substr(shown.size() - 11), "line 99999\n");
}

TEST_F(PanelTest, TheGeometryOptionSizesAndPlacesThePanel) {
  char program[] = "panel", option[] = "-geometry", value[] = "500x300-0-0";
  char* argv[] = {program, option, value, nullptr};
  const int savedCount = argCount();
  char** savedValues = argValues();
  setArguments(3, argv);
  panel->layoutWindow();
  const int remaining = argCount();
  setArguments(savedCount, savedValues);
  EXPECT_EQ(remaining, 1) << "the option and its value are removed";
  const int a = 2 * panel->dirLabel()->height();
  RECT frame;
  GetWindowRect(topLevelWidget->getHWnd(), &frame);
  EXPECT_EQ(frame.left, screenWidth() - 10 - 500);
  EXPECT_EQ(frame.top, screenHeight() - a - 6 - 300);
  EXPECT_EQ(panel->form()->width(), 500);
  EXPECT_EQ(panel->form()->height(), 300);
}

TEST_F(PanelTest, EditorsAreDeletedOnceEachWithTheirWindowsOnCloseAndAtQuit) {
  const int windows = wintest::liveWindowCount();
  TempDir::write("t.txt", "text\n");
  int handled = 0;
  panel->openByKind(String("d.str"), handled, 0, 0);
  panel->openByKind(String("t.txt"), handled, 0, 0);
  panel->openByKind(String("p.tvx"), handled, 0, 0);
  ASSERT_EQ(panel->editorsInOrder().size(), 3u);
  EXPECT_NE(access("editfile.qor", F_OK), -1) << "the diagram is locked";

  // Each closes as its kind asks to.
  auto* drawing = static_cast<DrawingDouble*>(panel->editorsInOrder().atIndex(2));
  drawing->close();
  EXPECT_EQ(actions().back(), "delete drawing p.tvx");
  panel->editorsInOrder().atIndex(1)->notifyCallbacks(CloseEditor, nil);  // the text editor's Quit
  panel->editorsInOrder().atIndex(0)->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(panel->editorsInOrder().size(), 0u);
  EXPECT_EQ(panel->openEditors().size(), 0u);
  EXPECT_EQ(GraphEditor::editorForFile(String("d.str")), nullptr);
  EXPECT_NE(access("editfile.qor", F_OK), 0) << "the lock went with the editor";
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::liveWindowCount(), windows);

  // At quit: every editor and its window, in the order they were opened.
  actions().clear();
  panel->openByKind(String("p.tvx"), handled, 0, 0);
  panel->openByKind(String("d.str"), handled, 0, 0);
  panel->openByKind(String("q.tvx"), handled, 0, 0);
  recordOpened(panel->editorsInOrder(), 0);
  quitWhenIdle();
  mainLoop();
  EXPECT_EQ(actions(), (Texts{"drawing p.tvx", "diagram d.str", "drawing q.tvx", "delete drawing p.tvx",
                              "delete drawing q.tvx"}));
  EXPECT_EQ(BaseCmndPanel::quitRequested, 1);
  EXPECT_EQ(GraphEditor::editorForFile(String("d.str")), nullptr);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::liveWindowCount(), windows);
}

// A file that is no diagram opens an unnamed editor: the panel neither locks the file nor keeps
// the editor as the one holding it, so the file can be opened again once mended, and no line
// about releasing a lock the panel had not taken yet reaches the output window.
TEST_F(PanelTest, AFileThatIsNoDiagramIsNeitherLockedNorHeldOpen) {
  TempDir::write("notes.str", "hello world, not a diagram\n");
  kt::ErrCapture errors;
  int handled = 0;
  panel->openByKind(String("notes.str"), handled, 0, 0);
  ASSERT_EQ(panel->editorsInOrder().size(), 1u);
  String name;
  static_cast<GraphEditor*>(panel->editorsInOrder().atIndex(0))->fileName(name);
  EXPECT_STREQ(name.chars(), "");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("RDSYNERR"), std::string::npos) << boxes[0];
  EXPECT_EQ(GraphEditor::editorForFile(String("notes.str")), nullptr);
  EXPECT_NE(access("editfile.qor", F_OK), 0) << "no lock for a file no editor holds";
  EXPECT_EQ(errors.text(), "");
  panel->openByKind(String("notes.str"), handled, 0, 0);
  EXPECT_EQ(panel->editorsInOrder().size(), 2u) << "opened again, not the unnamed editor raised";
}

// An editor the panel opened that goes on to another file (Save As, Open, New) is raised for that
// file, and the file it left opens in an editor of its own: the panel never raises an editor
// showing another file than the one asked for.
TEST_F(PanelTest, AnEditorIsFoundByTheFileItShowsNow) {
  int handled = 0;
  panel->openByKind(String("a.str"), handled, 0, 0);  // a new file: "does not exist", named a.str
  ASSERT_EQ(panel->editorsInOrder().size(), 1u);
  auto* editor = static_cast<GraphEditor*>(panel->editorsInOrder().atIndex(0));
  PulldownMenu* file = editor->window()->fileMenu()->menu();
  auto shows = [editor] {
    String name;
    return std::string(baseName(editor->fileName(name)).chars());
  };
  auto found = [](const char* name) { return GraphEditor::editorForFile(String(name)); };

  choose({dir.path() + "/c.str"});
  pick(file, "Save As...");
  ASSERT_EQ(shows(), "c.str");
  EXPECT_EQ(found("c.str"), editor);
  EXPECT_EQ(found("a.str"), nullptr);
  choose({dir.path() + "/b.str"});
  pick(file, "Save As...");
  choose({dir.path() + "/c.str"});
  pick(file, "Open...");
  ASSERT_EQ(shows(), "c.str");
  EXPECT_EQ(found("c.str"), editor);
  EXPECT_EQ(found("b.str"), nullptr);

  panel->openByKind(String("c.str"), handled, 0, 0);
  EXPECT_EQ(panel->editorsInOrder().size(), 1u) << "the editor showing c.str is raised";
  panel->openByKind(String("b.str"), handled, 0, 0);
  ASSERT_EQ(panel->editorsInOrder().size(), 2u) << "b.str opens in an editor of its own";
  String second;
  static_cast<GraphEditor*>(panel->editorsInOrder().atIndex(1))->fileName(second);
  EXPECT_EQ(baseName(second), String("b.str"));

  pick(file, "New");
  EXPECT_EQ(found("c.str"), nullptr);
  closeAll();
  EXPECT_EQ(found("b.str"), nullptr);
  EXPECT_NE(access("editfile.qor", F_OK), 0) << "no lock left";
}

// The panel's Quit while two diagrams simulate, the second run's loop opened inside the first's
// and running Go: it asks, then ends both runs and every loop, and no lock is left.
TEST_F(PanelTest, QuitWhileTwoDiagramsSimulateEndsBothRunsAndLeavesNoLock) {
  {
    // P counts its ticks of 5.
    CppTopLevel top("diagram");
    GraphEditor built(&top, &class_StateTransSem, String(""), 1, 0, 0, 0, String());
    auto* p = sttest::placeIcon<ProcessIcon>(&built, "P", 2, 5, "Event tick = 5; Number n = 0;");
    sttest::joinIcons(&built, p, p, FloatPoint(3, 5), FloatPoint(5, 6), "tick", "n += 1;");
    Integer saved(0);
    built.window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    for (const char* name : {"a.str", "b.str"}) TempDir::write(name, built.window()->contents().chars());
  }
  int handled = 0;
  panel->openByKind(String("a.str"), handled, 0, 0);
  panel->openByKind(String("b.str"), handled, 0, 0);
  ASSERT_EQ(panel->editorsInOrder().size(), 2u);
  auto* first = static_cast<GraphEditor*>(panel->editorsInOrder().atIndex(0));
  auto* second = static_cast<GraphEditor*>(panel->editorsInOrder().atIndex(1));
  sttest::Timed runFirst(5, [&] { sttest::choose(first->window()->optionMenu(), "Run Simulation"); });
  sttest::Timed runSecond(10, [&] { sttest::choose(second->window()->optionMenu(), "Run Simulation"); });
  sttest::Timed go(15, [&] {
    Cback cb;
    static_cast<StateTransSem*>(second->semantic())->goPressed(cb);
  });
  sttest::Timed quit(30, [&] { pick(panel->fileMenuPulldown(), "Quit"); });
  const int level = loopLevel();
  mainLoop();
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(boxes, (Texts{"Some editor is open\nIf you continue it will be destroyed.\n\n Continue ?"}));
  EXPECT_EQ(BaseCmndPanel::quitRequested, 1);
  EXPECT_EQ(panel->editorsInOrder().size(), 0u);
  EXPECT_NE(access("editfile.qor", F_OK), 0) << "no lock left";
}

// Quit while an editor has its own dialog up (an Open dialog: the editor waits disabled, the panel
// does not): deleting the editor would leave that dialog's loop running under the deleted editor,
// with no way to end the program. The dialog comes to the front and everything stays.
TEST_F(PanelTest, QuitWaitsForADialogAnEditorHasUp) {
  int handled = 0;
  panel->openByKind(String("d.str"), handled, 0, 0);
  ASSERT_EQ(panel->editorsInOrder().size(), 1u);
  const HWND editorTop = GraphEditor::editorForFile(String("d.str"))->topLevel()->getHWnd();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "EditorsDialog";
  RegisterClassA(&wc);
  const HWND dialog = CreateWindowExA(0, "EditorsDialog", "Open File Selection", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                      40, 40, 200, 100, editorTop, nullptr, nullptr, nullptr);
  EnableWindow(editorTop, FALSE);
  SetActiveWindow(topLevelWidget->getHWnd());
  boxes.clear();
  panel->quitPanel();
  EXPECT_EQ(panel->editorsInOrder().size(), 1u);
  EXPECT_EQ(BaseCmndPanel::quitRequested, 0);
  EXPECT_TRUE(boxes.empty()) << "nothing asked while the dialog waits";
  EXPECT_EQ(GetActiveWindow(), dialog);

  // The dialog finished, Quit goes as before.
  EnableWindow(editorTop, TRUE);
  DestroyWindow(dialog);
  panel->quitPanel();
  EXPECT_EQ(panel->editorsInOrder().size(), 0u);
  EXPECT_EQ(BaseCmndPanel::quitRequested, 1);
}

// While another program holds the folder's lock, a diagram that closes stays marked as edited. The
// user learns it in a box, not in the output window, which is hidden as a rule; the panel's Quit
// says it once for all its diagrams, after its question.
TEST_F(PanelTest, ADiagramLeftMarkedAsEditedIsSaidInABox) {
  int handled = 0;
  for (const char* name : {"a.str", "b.str", "c.str"}) panel->openByKind(String(name), handled, 0, 0);
  ASSERT_EQ(panel->editorsInOrder().size(), 3u);
  settle();
  const std::string before = output();
  boxes.clear();
  editortest::FolderLockHolder holder;
  holder.hold();
  const auto stays = [this](const char* name) {
    return dir.path() + "/" + name + "\n\nAnother program holds the lock of the folder " + dir.path() +
           ": the file stays marked as edited in " + dir.path() + "/editfile.qor until this program has ended";
  };
  panel->closeEditor(panel->editorsInOrder().atIndex(0));
  EXPECT_EQ(boxes, (Texts{stays("a.str")}));
  boxes.clear();
  panel->quitPanel();
  EXPECT_EQ(boxes, (Texts{"Some editor is open\nIf you continue it will be destroyed.\n\n Continue ?",
                          stays("b.str") + "\n\n" + stays("c.str")}));
  settle();
  EXPECT_EQ(output(), before);
  EXPECT_TRUE(holder.letGo());
}

TEST_F(PanelTest, QuitWithUnsavedWorkNamesTheFilesAndNoKeepsEverything) {
  TempDir::write("t.txt", "text\n");
  int handled = 0;
  panel->openByKind(String("t.txt"), handled, 0, 0);
  panel->openByKind(String("p.tvx"), handled, 0, 0);
  panel->openByKind(String("q.tvx"), handled, 0, 0);
  auto* text = static_cast<FileEditor*>(panel->editorsInOrder().atIndex(0));
  text->textWidget()->replaceFrom(0, String("changed "));
  static_cast<DrawingDouble*>(panel->editorsInOrder().atIndex(2))->unsaved = true;

  answers = {IDCANCEL};
  pick(panel->fileMenuPulldown(), "Quit");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Some editor is open\nIf you continue it will be destroyed.\n\nUnsaved work will be lost in:\n  " +
                          dir.path() + "/t.txt\n  drawing.tvx\n\n Continue ?");
  EXPECT_EQ(panel->editorsInOrder().size(), 3u) << "no: everything stays";
  EXPECT_EQ(BaseCmndPanel::quitRequested, 0);

  // Without unsaved work the question is the plain one.
  text->setModified(0);
  static_cast<DrawingDouble*>(panel->editorsInOrder().atIndex(2))->unsaved = false;
  boxes.clear();
  quitWhenIdle();
  mainLoop();
  EXPECT_EQ(boxes, (Texts{"Some editor is open\nIf you continue it will be destroyed.\n\n Continue ?"}));
  EXPECT_EQ(panel->editorsInOrder().size(), 0u);
}

TEST_F(PanelTest, TheWindowHasItsMenusTitleAndHelp) {
  EXPECT_EQ(std::string(topLevelWidget->getTitle().chars()).find("Qor Command Panel"), 0u)
      << topLevelWidget->getTitle().chars();
  // The items in order, and the native menu's count with the separators.
  auto check = [](PulldownMenu* menu, const Texts& expected, int separators) {
    Texts texts;
    for (size_t i = 0; i < expected.size(); ++i) texts.push_back(menu->buttonName(static_cast<int>(i)).chars());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(menu->getHWnd())), static_cast<int>(expected.size()) + separators);
  };
  check(panel->fileMenuPulldown(), {"Change Dir...", "Copy file...", "Move file...", "Remove file...", "Quit"}, 1);
  check(panel->editMenu(), {"State Transition...", "GUI...", "Textual..."}, 2);
  check(panel->commandMenu(), {"Make", "Terminal", "Run Program", "Show standard output", "Batch processing"}, 1);
  check(panel->helpMenu(), {"Contents", "About"}, 0);
  String keyword("MenuBar"), file;
  panel->helpFile(file, keyword);
  EXPECT_EQ(std::string(file.chars()) + " / " + keyword.chars(), "edit_str / Qor Command Panel");
  pick(panel->commandMenu(), "Make");
  pick(panel->commandMenu(), "Terminal");
  EXPECT_EQ(actions(), (Texts{"make makefile", "terminal " + base(String(dir.path().c_str()))}));
  pick(panel->helpMenu(), "About");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].find("Qor Command Panel"), 0u);

  // Contents opens the installed page of the topic.
  setenv("QOR_HELP_PATH", QOR_PROGRAM_DIR, 1);
  wintest::takeLaunches();
  pick(panel->helpMenu(), "Contents");
  unsetenv("QOR_HELP_PATH");
  const std::vector<wintest::Launch> launches = wintest::takeLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].arguments.back(), std::string(QOR_PROGRAM_DIR) + "/edit_str_Qor_Command_Panel.html");
  EXPECT_EQ(boxes.size(), 1u) << "no complaint";
}

}  // namespace

namespace {

TEST_F(PanelTest, TheWorkDirectoryChangesByItsDialogAndFallsBackToTheParentSilently) {
  mkdir("sub", 0755);
  choose({dir.path() + "/sub/chDir"});
  pick(panel->fileMenuPulldown(), "Change Dir...");
  EXPECT_EQ(std::string(currentDirectory()), dir.path() + "/sub");
  EXPECT_EQ(label(), "Work Directory > " + dir.path() + "/sub");
  // A missing directory falls back to its parent without a word; only when that fails too is
  // it said, and nothing changes.
  EXPECT_EQ(std::string(panel->changeWorkDirectory(String((dir.path() + "/gone").c_str()), 1, 0).chars()), "");
  EXPECT_EQ(std::string(currentDirectory()), dir.path());
  EXPECT_TRUE(boxes.empty());
  const std::string missing = dir.path() + "/gone/deeper";
  EXPECT_EQ(std::string(panel->changeWorkDirectory(String(missing.c_str()), 1, 0).chars()),
            "Directory does not exist\n\n" + missing);
  EXPECT_EQ(boxes, (Texts{"Directory does not exist\n\n" + missing}));
  EXPECT_EQ(std::string(currentDirectory()), dir.path());
}

}  // namespace

namespace {

// The panel's own dialogs and its Quit question, centred on the small panel, covered its menu bar;
// they open just below it, as a diagram's dialogs open below the diagram's. Under a manager that
// frames them (twm), the dialog's title bar covered the lower part of the bar.
TEST_F(PanelTest, ThePanelsDialogsAndTheirManagersFramesOpenBelowItsMenuBar) {
  int handled = 0;
  panel->openByKind(String("d.str"), handled, 0, 0);  // an open editor, for the Quit question
  platform::setMessageBoxResponder(nullptr);
  platform::setFileDialogResponder(nullptr);
  realizeTopLevel();
  const HWND top = topLevelWidget->getHWnd();
  // Where a start puts it, high on the screen: centring put the dialogs over its menu bar.
  SetWindowPos(top, nullptr, 24, 24, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  struct Case {
    PulldownMenu* menu;
    const char* item;
  };
  const Case cases[] = {{panel->editMenu(), "State Transition..."},
                        {panel->editMenu(), "GUI..."},
                        {panel->fileMenuPulldown(), "Copy file..."},
                        {panel->fileMenuPulldown(), "Change Dir..."},
                        {panel->fileMenuPulldown(), "Quit"}};
  for (const bool framed : {false, true}) {
    std::optional<wmtest::FramedByAManager> manager;
    if (framed) manager.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.item) + (framed ? ", framed by a window manager" : ", no window manager"));
      RECT placed{};
      wintest::whenIdle({[&placed] {
        placed = wmtest::framedRect(GetActiveWindow());
        wintest::pressKey(VK_ESCAPE);
      }});
      pick(c.menu, c.item);
      wintest::runUntilIdle();
      POINT barBottom{0, 0};
      ClientToScreen(top, &barBottom);
      ASSERT_GT(placed.bottom, placed.top);
      EXPECT_EQ(placed.top, barBottom.y);
    }
  }
  EXPECT_EQ(panel->editorsInOrder().size(), 1u) << "the Quit question was declined";
}

}  // namespace
