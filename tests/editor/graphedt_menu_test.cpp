// The graph editor's menu commands: zoom centring, a new diagram with the rules object's first
// icons, printing under the file's or the parent's name, help keywords, leaving with unsaved work
// and the Edit menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/editorbase.h"
#include "kelvarin/command.h"
#include "kelvarin/compicon.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/formdial.h"
#include "kelvarin/menuchoice.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/text.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/zoommenu.h"
#include "platform/dialogs/message_box.h"
#include "tests/editor/graphedt_support.h"
#include "tests/zun/raised.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"

// Rules whose new diagrams start with a title node, and that tell which help they were asked for.
class TitledRules : public Semantic {
  // The tests cast semantic() to TitledRules, which holds only once openEditor has been given
  // class_TitledRules; the default editor runs under other rules.
  QOR_CLASS_MEMBERS(TitledRules)
 public:
  TitledRules() = default;
  TitledRules(std::istream& in, TitledRules& where) : Semantic(in, where) {}
  TitledRules(int* fd, TitledRules& where) : Semantic(fd, where) {}
  // Hands over a node that has a name and a cell but is neither built nor added to the diagram;
  // that is left to the New command, and the test finds the node again by its name and at cell (1,
  // 1).
  OrderedCltn& initialIcons(OrderedCltn& icons) override {
    IconNode* title = new IconNode;
    title->setName(String("title"));
    title->setPosition(FloatPoint(1, 1));
    icons.add(title);
    return icons;
  }
  void diagramCreated() override { ++created; }
  // The keyword is kept for the test, and the answer goes into the caller's own string, which is
  // also what is returned.
  String& helpFile(String& out, const String& keyword) override {
    helpAsked.push_back(keyword.chars());
    out = "no-such-help";
    return out;
  }
  // A Command menu entry: "Fail" raises, others answer a message naming themselves.
  const char* menuCommand(const String& label) override {
    commands.push_back(label.chars());
    // Read before the "Fail" branch can raise, so the status is known for both outcomes. running
    // is used without a check, so a test must set it before it chooses a command.
    statusDuringCommand = running->status();
    if (label == "Fail") ExceptionAction(RDFAIL, ERROR_SEVERITY, "the command failed");
    // The text lives in a member because the caller gets a bare pointer into it, which has to stay
    // valid after the return.
    message = std::string("ran ") + label.chars();
    return message.c_str();
  }
  int created = 0;
  std::vector<std::string> helpAsked;
  std::vector<std::string> commands;
  int statusDuringCommand = 0;
  std::string message;
  // The editor whose status menuCommand reads; null until a test points it at its own editor.
  static GraphEditor* running;
};
GraphEditor* TitledRules::running = nullptr;
QOR_DEFINE_CLASS(TitledRules, Semantic, 1, QOR_READERS(TitledRules), nullptr)

namespace {

using editortest::GraphEditorTest;
using Texts = std::vector<std::string>;

// Sends menu commands straight to the window's callbacks and stands in for the user at message
// boxes: each text is recorded and answered from a list prepared by the test.
class GraphEditorMenus : public GraphEditorTest {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      // Prepared answers are used up from the front, one for each box; with none left a box gets
      // OK, so a test that expects no question need not prepare anything.
      const int answer = answers_.empty() ? IDOK : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    // The editor goes first, while a box raised by its closing would still be answered. The
    // responder holds this fixture's address, so it must be gone before the fixture is.
    GraphEditorTest::TearDown();
    platform::setMessageBoxResponder(nullptr);
  }
  // Commands without an argument leave data nil; the Edit, Command and Help entries pass the
  // address of a String that lives only as long as the call.
  void choose(const Symbol& reason, Object* data = nil) { editor().window()->notifyCallbacks(reason, data); }
  void edit(const char* label) {
    String choice(label);
    choose(GraphEdtGuiEdit, &choice);
  }
  // Answers horizontal position and fraction, then vertical position and fraction, in the order of
  // the expected values in the zoom cases.
  std::vector<double> scroll() {
    double v[4];
    panel().horizontalScroll(v[0], v[1]);
    panel().verticalScroll(v[2], v[3]);
    return {v[0], v[1], v[2], v[3]};
  }

  Texts boxes_;
  // Answers for the next boxes, first one first.
  std::vector<int> answers_;
};

TEST_F(GraphEditorMenus, ZoomCentresOnTheFirstSelectedIconWithTheVerticalFractionForBoth) {
  IconNode* a = node(15, 21);
  IconNode* b = node(3, 6);
  IconArc* ab = link(b, a);
  panel().world(0, 0, 30, 30);
  struct Case {
    const char* name;
    IconNode* first;
    std::vector<double> expected;
  };
  FloatPoint middle;
  ab->midPoint(middle);
  // A position is the icon's place in the world of 30 less half the vertical fraction. For the
  // node, 15/30 - 0.5/2 gives 0.25 across and 21/30 - 0.25 gives 0.45 down. A node counts with its
  // cell corner, a link with its middle point.
  const Case cases[] = {
      {"no selection keeps the positions", nullptr, {0.1, 0.5, 0.2, 0.5}},
      {"a node", a, {15.0 / 30 - 0.25, 0.5, 21.0 / 30 - 0.25, 0.5}},
      {"a link's middle", ab, {middle.x() / 30 - 0.25, 0.5, middle.y() / 30 - 0.25, 0.5}},
  };
  for (const Case& c : cases) {
    // Set again for each case, since zooming overwrites both bars. The fractions differ, 0.8
    // across and 0.5 down, so the 0.5 expected for both shows which one was taken, even where
    // nothing is selected.
    panel().setHorizontalScroll(0.1, 0.8, 0);
    panel().setVerticalScroll(0.2, 0.5, 0);
    editor().selection().empty();
    if (c.first != nullptr) editor().selection().add(c.first);
    choose(Zoomed);
    const std::vector<double> got = scroll();
    // The bars keep their positions in steps of a ten-thousandth.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4) << c.name << " " << i;
  }
}

TEST_F(GraphEditorMenus, ANewDiagramShowsTheRulesFirstIconsUnselectedAndUnchanged) {
  openEditor(0, &class_TitledRules);
  TitledRules& rules = *static_cast<TitledRules*>(editor().semantic());
  // Counting starts here, so the single call expected at the end belongs to the New command and
  // not to opening the editor.
  rules.created = 0;
  // An old node, a selection and the changed mark give the command something to clear; without
  // them the checks below would hold for a command that did nothing about them.
  IconNode* old = node(4, 4);
  editor().selection().add(old);
  editor().setChanged(1);
  choose(GraphEdtGuiNew);
  ASSERT_EQ(editor().iconCltn()->size(), 1u);
  IconNode* title = static_cast<IconNode*>(editor().iconCltn()->assocAt(String("title")));
  ASSERT_NE(title, nil);
  EXPECT_EQ(editor().board()->iconAt(1, 1), title);
  // The rules never built the title's picture, so finding it in the panel shows that the command
  // did.
  EXPECT_TRUE(panel().icons()->includes(*title->compositeIcon()));
  EXPECT_EQ(editor().selection().size(), 0u);
  EXPECT_EQ(editor().isChanged(), 0);
  EXPECT_EQ(editor().insertQueue()->size(), 0u);
  EXPECT_EQ(rules.created, 1);
}

TEST_F(GraphEditorMenus, ACommandRunsInItsOwnStatusAndShowsItsAnswer) {
  openEditor(0, &class_TitledRules);
  TitledRules& rules = *static_cast<TitledRules*>(editor().semantic());
  TitledRules::running = &editor();
  String entry("Export"), failing("Fail");
  choose(GraphEdtGuiOpti, &entry);
  // The status was taken inside the call; the next line shows that it had already been put back
  // when choose returned.
  EXPECT_EQ(rules.statusDuringCommand, GraphEditor::MenuCommandRunning);
  EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
  EXPECT_EQ(boxes_, Texts{"ran Export"});
  // The error passes out through the callbacks to the caller, and on that way too the status and
  // the window's critical action have to be put back.
  EXPECT_TRUE(raisedBy([&] { choose(GraphEdtGuiOpti, &failing); }).thrown);
  EXPECT_EQ(editor().status(), GraphEditor::OpenMode);
  EXPECT_EQ(editor().window()->criticalAction(), 0);
  EXPECT_EQ(rules.commands, (Texts{"Export", "Fail"}));
}

TEST_F(GraphEditorMenus, HelpAsksForTheRulesClassAndTopic) {
  openEditor(0, &class_TitledRules);
  String menuBar("MenuBar"), topic("Open File Selection");
  choose(GraphEdtGuiHelp, &menuBar);
  choose(GraphEdtGuiHelp, &topic);
  // The menu bar asks for the class name alone; another topic is joined to it with an underscore,
  // its blanks kept.
  EXPECT_EQ(static_cast<TitledRules*>(editor().semantic())->helpAsked,
            (Texts{"TitledRules", "TitledRules_Open File Selection"}));
}

TEST_F(GraphEditorMenus, SelectAllOffersCutAndCopyThenCutAndPasteThroughTheEditMenu) {
  // With an empty diagram the command must do nothing, and the box check at the end covers this
  // call as well.
  edit("Select All");
  EXPECT_EQ(editor().selection().size(), 0u);
  IconNode* a = node(2, 2);
  IconNode* b = node(6, 2);
  link(a, b);
  edit("Select All");
  // Two nodes and the link between them.
  EXPECT_EQ(editor().selection().size(), 3u);
  const HMENU menu = reinterpret_cast<HMENU>(editor().window()->editMenu()->getHWnd());
  // Cut and Copy are the entries at positions 0 and 1, looked up by position in the native menu.
  for (UINT cutThenCopy : {0u, 1u})
    EXPECT_FALSE(GetMenuState(menu, cutThenCopy, MF_BYPOSITION) & MF_GRAYED) << "offered after Select All";
  edit("Cut");
  EXPECT_EQ(editor().iconCltn()->size(), 0u);
  // The link comes back with its nodes, and the pasted icons become the selection.
  edit("Paste");
  EXPECT_EQ(editor().iconCltn()->size(), 3u);
  EXPECT_EQ(editor().selection().size(), 3u);
  EXPECT_EQ(editor().isChanged(), 1);
  EXPECT_TRUE(boxes_.empty());
}

int closings = 0;
// Counts the CloseEditor callbacks; the comma makes the handler return 0 after counting.
int countClose(Cback&) { return ++closings, 0; }

// A parent names the print of its child diagram.
const char* nameGiven = "";
// The callback data is the String from which the editor takes the name of the print.
int nameThePrint(Cback& cb) {
  *static_cast<String*>(cb.callData()) = nameGiven;
  return 0;
}

TEST_F(GraphEditorMenus, ResizeIconOpensTheDialogForTheSelection) {
  IconNode* icon = node(5, 5);
  icon->canScale(1);
  editor().selectIcon(icon, 1);
  const double width = icon->width();
  GraphEdtGui& window = *editor().window();
  // The parts: the dialog, three fields, ..., Apply at 13 and Close at 15.
  auto button = [&](int index) { return static_cast<CppCommand*>(window.resizeParts().atIndex(index))->getHWnd(); };
  // The steps are queued before the command is chosen, because they have to run while the dialog
  // is up: fill the first field, Apply, then Close.
  wintest::whenIdle({[&] {
                       static_cast<LineText*>(window.resizeParts().atIndex(1))->setText(String("2"), 1, 0);
                       wintest::click(button(13), 3, 3);
                     },
                     [&] { wintest::click(button(15), 3, 3); }});
  edit("Resize Icon...");
  // The 2 typed in the field is added to the width rather than replacing it.
  EXPECT_DOUBLE_EQ(icon->width(), width + 2);
}

TEST_F(GraphEditorMenus, ThePopupsCutTakesItsIconOrTheSelectionWithTheirLinks) {
  for (bool selectedFirst : {false, true}) {
    SCOPED_TRACE(selectedFirst ? "selected" : "alone");
    openEditor();
    IconNode* a = node(5, 5);
    IconNode* b = node(9, 5);
    IconNode* c = node(13, 5);
    link(a, b);
    // The popup is opened on a in both rounds. Selected together with c, it takes c along and only
    // b stays; alone, it leaves b and c. The link from a goes in both rounds, so it is never part
    // of the count.
    if (selectedFirst) {
      editor().selection().add(a);
      editor().selection().add(c);
    }
    openPopup(5.5, 5.5);
    choosePopupItem("Cut");
    wait(300);
    EXPECT_EQ(editor().currentIcon(), nullptr);
    // The open popup holds the critical status, which has to be released once the cut is done.
    EXPECT_LT(editor().status(), GraphEditor::CriticalStatus);
    EXPECT_EQ(editor().iconCltn()->size(), selectedFirst ? 1u : 2u);
    EXPECT_EQ(editor().iconCltn()->findSame(*b), b);
    EXPECT_EQ(b->fromIcons()[0], nil);
    EXPECT_TRUE(boxes_.empty());
  }
}

// Editors of diagram files, each in a top level of its own.
class GraphEditorFileMenus : public GraphEditorMenus {
 protected:
  void TearDown() override {
    // The editor was built on its top level, so it is deleted before it; both go while the message
    // box responder is still in place.
    delete fileEditor_;
    delete fileTop_;
    GraphEditorMenus::TearDown();
  }
  GraphEditor& openFile(const char* name, int isFile) {
    // Earlier pointers are overwritten, not deleted, so a test that opens a second editor deletes
    // the first pair itself. The last pair belongs to TearDown.
    fileTop_ = new CppTopLevel(name);
    fileEditor_ = new GraphEditor(fileTop_, &class_Semantic, String(name), 1, 0, 1, isFile, String());
    fileEditor_->addCallback(CloseEditor, countClose, nil);
    return *fileEditor_;
  }
  void chooseFile(const char* item) {
    PulldownMenu* menu = fileEditor_->window()->fileMenu()->menu();
    String text(item);
    // The menu reports its entries counted from one, so the entry at index 0 is sent as 1.
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&text) + 1)));
  }
  // Runs a print; answers the name the print dialog proposed, or "" when none opened.
  std::string printProposal(GraphEditor& editor) {
    std::string proposed;
    // Queued before the print command so that it runs while the dialog is up. It reads the
    // proposed name and cancels; with no dialog the proposal stays empty.
    wintest::whenIdle({[&] {
      proposed = editor.window()->fileMenu()->printParts()->fileField->getText().chars();
      wintest::click(editor.window()->fileMenu()->printDialog()->cancelButton()->getHWnd(), 3, 3);
    }});
    editor.window()->notifyCallbacks(GraphEdtGuiPrint, nil);
    return proposed;
  }

  TempDir dir_;
  CppTopLevel* fileTop_ = nullptr;
  GraphEditor* fileEditor_ = nullptr;
};

TEST_F(GraphEditorFileMenus, PrintingProposesTheFileNameOrTheOneTheParentGives) {
  // The proposal is the full path without the extension, although the editor was opened with the
  // bare name plant.edt.
  EXPECT_EQ(printProposal(openFile("plant.edt", 1)), dir_.path() + "/plant");
  delete fileEditor_;
  delete fileTop_;
  // A diagram without a file prints under the name its parent leaves, and not without one.
  GraphEditor& child = openFile("child", 0);
  child.addCallback(PrintEditor, nameThePrint, nil);
  nameGiven = "";
  // An empty name stops the print before the dialog, and no print settings are made either; the
  // same editor prints as soon as the parent gives a name.
  EXPECT_EQ(printProposal(child), "");
  EXPECT_EQ(child.window()->printSettings(), nullptr);
  nameGiven = "named";
  EXPECT_EQ(printProposal(child), "named");
}

TEST_F(GraphEditorFileMenus, QuittingWithUnsavedWorkAsksWhetherToSaveIt) {
  GraphEditor& editor = openFile("plant.edt", 1);
  IconNode* a = new IconNode;
  a->setPosition(FloatPoint(2, 2));
  a->buildIcon();
  editor.addIcon(a);
  editor.setChanged(1);
  struct Case {
    int answer;
    int closes;
    bool saved;
  };
  // One editor serves the three answers, so their order matters. Cancel and No must both leave the
  // work unsaved, or the next Quit would not ask again; Yes comes last because it writes the file
  // and clears the changed mark. The callback only counts, so the editor outlives a close.
  for (const Case& c : {Case{IDCANCEL, 0, false}, Case{IDNO, 1, false}, Case{IDYES, 1, true}}) {
    closings = 0;
    boxes_.clear();
    answers_ = {c.answer};
    chooseFile("Quit");
    EXPECT_EQ(boxes_, Texts{"Save work before exit ?"}) << c.answer;
    EXPECT_EQ(closings, c.closes) << c.answer;
    EXPECT_EQ(access("plant.edt", F_OK) == 0, c.saved) << c.answer;
  }
  EXPECT_EQ(editor.isChanged(), 0);
}

}  // namespace
