// The diagram editor as a user finds it: a shown editor on a diagram file, driven by pointer and
// keys and its dialogs answered: a label typed in a node's parameter window, the default node's
// colour, a copy pasted into its own diagram, Transform on a link whose window is open, and the
// lines of a node's popup double clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/classarc.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "editor/textedit.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/editor/graphedt_support.h"
#include "tests/editor/graphgui_support.h"
#include "tests/editor/window_find.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"

namespace editortest {
namespace {

std::string titleOf(HWND window) {
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class UserSession : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    wintest::runFor(300);
    close();
    platform::setMessageBoxResponder(nullptr);
  }

  // A shown editor of the base rules on the diagram file, read when it exists.
  GraphEditor& open(const char* file = "plant.edt") {
    close();
    top_ = new CppTopLevel(file);
    editor_ = new GraphEditor(top_, &class_Semantic, String(file), 1, 0, 0, 1, String());
    wintest::resizeWindow(top_->getHWnd(), 640, 480);
    wintest::runUntilIdle();
    // A new file's "does not exist" is no concern of the tests.
    boxes_.clear();
    return *editor_;
  }
  void close() {
    delete editor_;
    editor_ = nullptr;
    delete top_;
    top_ = nullptr;
  }
  CppGraphic& panel() { return *editor_->window()->graphic(); }
  HWND view() { return panel().view()->getHWnd(); }

  IconNode* node(int x, int y) {
    IconNode* n = new IconNode;
    n->setPosition(FloatPoint(x, y));
    n->buildIcon();
    editor_->semantic()->makeUniqueName(n, *editor_->iconCltn());
    editor_->addIcon(n);
    return n;
  }
  std::vector<IconNode*> nodes() {
    std::vector<IconNode*> all;
    Iterator it(*editor_->iconCltn());
    while (Object* ob = it.next()) all.push_back(static_cast<IconNode*>(ob));
    return all;
  }

  // The pointer on the view at a world position, as the drawing panel reports it.
  void fire(const Symbol& reason, double x, double y, int button) {
    GraphicEventData& event = panel().eventData();
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.button = button;
    event.modifiers = 0;
    panel().notifyCallbacks(reason, &event);
  }
  void click(double x, double y) {
    fire(DownGraphic, x, y, 1);
    fire(UpGraphic, x, y, 1);
    wintest::runFor(300);
  }
  // A right press opens the icon's popup; the item is chosen as the popup's window reports it.
  void popupChoice(double x, double y, const char* item) {
    wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
    fire(DownGraphic, x, y, 3);
    PopupMenu* popup = editor_->window()->selectionPopup();
    String label(item);
    popup->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(popup->indexOfChoice(&label) + 1)));
    wintest::runUntilIdle();
  }
  void choose(PulldownMenu* menu, const char* item) {
    String label(item);
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&label) + 1)));
    wintest::runUntilIdle();
  }

  // Opens the node's parameter window with a double click in Modify mode; answers the window.
  HWND modify(IconNode* icon) { return modifyAt(icon->x() + 0.5, icon->y() + 0.5); }
  HWND modifyAt(double x, double y) {
    editor_->setStatus(GraphEditor::ModifyMode);
    fire(DoubleClickGraphic, x, y, 1);
    wintest::runUntilIdle();
    editor_->setStatus(GraphEditor::OpenMode);
    return GetActiveWindow();
  }
  // Types the text over the window's first field and presses its Ok.
  void typeAndConfirm(HWND dialog, const char* text) {
    HWND field = findChild(dialog, "edit");
    ASSERT_NE(field, nullptr) << wintest::describeWindows();
    wintest::click(field, 3, 3);
    wintest::pressKey(VK_END);
    wintest::pressKey(VK_HOME, wintest::kShift);
    wintest::typeText(text);
    HWND ok = findChild(dialog, "button", "&Ok");
    ASSERT_NE(ok, nullptr) << wintest::describeWindows();
    wintest::click(ok, 5, 5);
    wintest::runUntilIdle();
  }
  // How many pixels of the node's cell differ from the view's background.
  int inkInCell(IconNode* icon) {
    const Point a = panel().worldToDevice(FloatPoint(icon->x(), icon->y()));
    const Point b = panel().worldToDevice(FloatPoint(icon->x() + 1, icon->y() + 1));
    const COLORREF paper = wintest::pixel(view(), 1, 1);
    int ink = 0;
    for (int x = a.x(); x < b.x(); ++x)
      for (int y = a.y(); y < b.y(); ++y) ink += wintest::pixel(view(), x, y) != paper;
    return ink;
  }

  TempDir dir_;
  CppTopLevel* top_ = nullptr;
  GraphEditor* editor_ = nullptr;
  std::vector<std::string> boxes_;
};

TEST_F(UserSession, ALabelTypedInTheParameterWindowIsDrawnAtOnceSavedAndShownAfterAReload) {
  open();
  IconNode* icon = node(3, 2);
  EXPECT_STREQ(icon->label()->text().chars(), "icon");
  const int before = inkInCell(icon);
  HWND dialog = modify(icon);
  ASSERT_EQ(titleOf(dialog), "Modify Parameters of IconNode");
  HWND field = findChild(dialog, "edit");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(titleOf(field), "icon") << "the window shows what the node shows";
  typeAndConfirm(dialog, "door");
  EXPECT_STREQ(icon->label()->text().chars(), "door");
  EXPECT_GT(inkInCell(icon), before / 2) << "drawn at once, not only at the next full redraw";

  // Opened again, the window offers the typed text; Ok without a change keeps it.
  typeAndConfirm(modify(icon), "door");
  EXPECT_STREQ(icon->label()->text().chars(), "door");
  const double width = icon->label()->width();

  choose(editor_->window()->fileMenu()->menu(), "Save");
  EXPECT_NE(TempDir::read("plant.edt").find("\"door\""), std::string::npos);
  EXPECT_EQ(TempDir::read("plant.edt").find("\"icon\""), std::string::npos);
  open();
  ASSERT_EQ(nodes().size(), 1u);
  EXPECT_STREQ(nodes()[0]->label()->text().chars(), "door");
  EXPECT_DOUBLE_EQ(nodes()[0]->label()->width(), width);
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
}

// The window opens with its first field's text selected: typing replaces it, where it went in
// before the text ("traffic" became "XOntraffic", and the editor has no Undo).
TEST_F(UserSession, TheParameterWindowOpensWithItsFirstFieldsTextSelected) {
  open();
  IconNode* icon = node(3, 2);
  HWND dialog = modify(icon);
  HWND field = findChild(dialog, "edit");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(GetFocus(), field);
  DWORD start = 1, end = 0;
  SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 4u) << "the whole of \"icon\"";
  wintest::typeText("XOn");
  wintest::runUntilIdle();
  EXPECT_EQ(titleOf(field), "XOn");
  HWND cancel = findChild(dialog, "button", "&Cancel");
  ASSERT_NE(cancel, nullptr);
  wintest::click(cancel, 5, 5);
  wintest::runUntilIdle();
  EXPECT_STREQ(icon->label()->text().chars(), "icon");
}

TEST_F(UserSession, TheDefaultNodesColourIsKnownSoNoWarningOpensTheConsole) {
  kt::OutCapture out;
  open();
  node(2, 2);
  panel().redraw();
  wintest::runUntilIdle();
  EXPECT_EQ(out.text().find("Not present in color database"), std::string::npos) << out.text();
}

TEST_F(UserSession, ACopyPastedIntoItsOwnDiagramLandsBesideTheOriginalWithTheSameLabel) {
  open();
  IconNode* original = node(3, 2);
  HWND dialog = modify(original);
  typeAndConfirm(dialog, "door");
  popupChoice(3.5, 2.5, "Copy");
  for (int paste = 1; paste <= 2; ++paste) {
    choose(editor_->window()->editMenu(), "Paste");
    ASSERT_EQ(nodes().size(), 1u + paste);
  }
  std::vector<std::pair<int, int>> cells;
  for (IconNode* icon : nodes()) {
    cells.emplace_back(icon->x(), icon->y());
    EXPECT_STREQ(icon->label()->text().chars(), "door");
    EXPECT_DOUBLE_EQ(icon->label()->width(), original->label()->width());
    EXPECT_DOUBLE_EQ(icon->label()->height(), original->label()->height());
    EXPECT_EQ(editor_->board()->iconAt(icon->x(), icon->y()), icon);
  }
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 2}, {4, 3}, {5, 4}}));
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
}

TEST_F(UserSession, TransformIsRefusedOnALinkWhoseParameterWindowIsOpen) {
  open();
  IconNode* a = node(2, 2);
  IconNode* b = node(8, 2);
  IconArc* link = new ClassArc;
  editor_->insertLink(link, a, b, FloatPoint(2.5, 2.5), FloatPoint(8.5, 2.5));
  editor_->addIcon(link);
  const String name = *link->name();
  HWND dialog = modifyAt(5.5, 2.5);
  ASSERT_EQ(titleOf(dialog), "Modify Parameters of Generic Link");
  ASSERT_NE(editor_->modifiedIcons().findSame(*link), nil);
  // Not offered in the popup, and refused when a stale cascade asks for it all the same.
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  fire(DownGraphic, 5.5, 2.5, 3);
  const std::vector<std::string> items = graphguitest::nativeItems(editor_->window()->selectionPopup());
  EXPECT_NE(std::find(items.begin(), items.end(), "&Transform> (grey)"), items.end()) << testing::PrintToString(items);
  ASSERT_EQ(editor_->currentIcon(), link);
  editor_->window()->selectionPopup()->clearButton();
  String choice("IconArc");
  editor_->selectionMenuChoice(GraphEdtGuiTransfMenu, &choice);
  wintest::runUntilIdle();
  EXPECT_EQ(boxes_, std::vector<std::string>{"Cannot transform an edited icon"});
  EXPECT_EQ(editor_->iconCltn()->assocAt(name), link) << "the link is the one the window edits";
  EXPECT_LT(editor_->status(), GraphEditor::CriticalStatus);
  typeAndConfirm(dialog, "open");
  EXPECT_EQ(editor_->modifiedIcons().size(), 0u);
  // The window's entry became the link's label, which now follows the pointer; the window
  // closes with it on its way.
  EXPECT_EQ(editor_->status(), GraphEditor::PlacingComment);
  EXPECT_EQ(editor_->iconCltn()->assocAt(name), link);
}

// The comment window of a transformed link held the old link, which the transformation destroys:
// the comment, with what the window held unsaved, stays with the link that takes the place.
TEST_F(UserSession, ATransformedLinkKeepsItsCommentAndItsCommentWindowCloses) {
  open();
  IconNode* a = node(2, 2);
  IconNode* b = node(8, 2);
  IconArc* link = new IconArc;
  editor_->insertLink(link, a, b, FloatPoint(2.5, 2.5), FloatPoint(8.5, 2.5));
  editor_->addIcon(link);
  const String name = *link->name();
  editor_->semantic()->editComment(link);
  wintest::runUntilIdle();
  ASSERT_EQ(editor_->openChildren()->size(), 1u);
  TextEditor* comment = QOR_CAST(TextEditor, editor_->openChildren()->first());
  comment->textWidget()->replaceSelection(String("carries the order"));
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  fire(DownGraphic, 5.5, 2.5, 3);
  ASSERT_EQ(editor_->currentIcon(), link);
  editor_->window()->selectionPopup()->clearButton();
  String choice("ClassArc");
  editor_->selectionMenuChoice(GraphEdtGuiTransfMenu, &choice);
  wintest::runUntilIdle();
  IconNode* now = QOR_CAST(IconNode, editor_->iconCltn()->assocAt(name));
  ASSERT_TRUE(now->isMemberOf(class_ClassArc));
  EXPECT_STREQ(now->comment().chars(), "carries the order");
  EXPECT_EQ(editor_->openChildren()->size(), 0u);
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
}

TEST_F(UserSession, ThePrintDialogsFileFieldRunsFromItsLabelToBrowseAndShowsItsChoicesAsWritten) {
  open();
  node(2, 2);
  RECT label{}, field{}, browse{};
  std::string colourChoice;
  wintest::whenIdle({[&] {
    FileMenu* files = editor_->window()->fileMenu();
    HWND dialog = GetParent(files->printParts()->fileField->getHWnd());
    while (GetParent(dialog) != nullptr) dialog = GetParent(dialog);
    GetWindowRect(findChild(dialog, "static", "File Name"), &label);
    GetWindowRect(files->printParts()->fileField->getHWnd(), &field);
    GetWindowRect(findChild(dialog, "button", "Browse"), &browse);
    colourChoice = titleOf(files->printParts()->colourBox->button(0)->getHWnd());
    wintest::click(files->printDialog()->cancelButton()->getHWnd(), 3, 3);
  }});
  choose(editor_->window()->fileMenu()->menu(), "Print");
  EXPECT_GT(field.left, label.right);
  EXPECT_LT(field.left - label.right, 20);
  EXPECT_LT(field.right, browse.left);
  EXPECT_LT(browse.left - field.right, 20);
  EXPECT_GT(field.right - field.left, 80) << "room for a file name";
  // A lone "&" would be taken as the mark of a mnemonic and shown as an underline.
  EXPECT_EQ(colourChoice, "Black && White");
}

// Each line of a node's popup double clicked, as the display delivers it: the first click chooses
// the line, the second lands on whatever lies under it, and neither raises an error; the editor is
// back out of the popup's status. (The drawing editor's popups met an assertion this way.)
TEST_F(UserSession, EveryLineOfANodesPopupDoubleClickedRaisesNoError) {
  // Resize is greyed for the base rules' nodes.
  for (const char* line : {"Open", "Modify...", "Comment", "Cut", "Copy"}) {
    SCOPED_TRACE(line);
    open();
    IconNode* a = node(2, 2);
    node(8, 2);
    const Point p = panel().worldToDevice(FloatPoint(a->x() + 0.5, a->y() + 0.5));
    PopupMenu* popup = editor_->window()->selectionPopup();
    const HMENU menu = reinterpret_cast<HMENU>(popup->getHWnd());
    // The line's place once the popup shows; the dialogs some lines open go with Escape.
    wintest::whenIdle({[&] {
                         const std::vector<std::string> items = graphguitest::nativeItems(popup);
                         int place = -1;
                         for (size_t i = 0; i < items.size(); ++i) {
                           std::string text = items[i];
                           text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
                           if (text == line) place = static_cast<int>(i);
                         }
                         ASSERT_GE(place, 0) << testing::PrintToString(items);
                         const POINT q = wintest::menuItemPoint(menu, place);
                         wintest::moveMouseOnScreen(q);
                         for (int i = 0; i < 2; ++i) {
                           wintest::mouseButtonOnScreen(q, wintest::Button::Left, true);
                           wintest::mouseButtonOnScreen(q, wintest::Button::Left, false);
                         }
                       },
                       [] { wintest::pressKey(VK_ESCAPE); }, [] { wintest::pressKey(VK_ESCAPE); }});
    wintest::moveMouse(view(), p.x(), p.y());
    wintest::mouseDown(view(), p.x(), p.y(), wintest::Button::Right);
    wintest::mouseUp(view(), p.x(), p.y(), wintest::Button::Right);
    try {
      wintest::runFor(1000);
    } catch (QorException* e) {
      ADD_FAILURE() << e->message().chars();
      delete e;
    }
    EXPECT_LT(editor_->status(), GraphEditor::CriticalStatus);
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    boxes_.clear();
    // The parameter window a line opened is cancelled, the comment's text window closed.
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
      if (!IsWindowVisible(window)) continue;
      if (const HWND cancel = findChild(window, "button", "&Cancel"))
        wintest::click(cancel, 5, 5);
      else if (titleOf(window).rfind("Comment of", 0) == 0)
        wintest::chooseSystemCommand(window, SC_CLOSE);
    }
    wintest::runFor(300);
  }
}

}  // namespace
}  // namespace editortest
