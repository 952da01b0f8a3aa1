// DrawEditor's menus and popups: Edit entries run their commands, the Edit menu and tool bar
// follow the selection and history, the three popups of a right press, the Option menu, help, and
// the editor's loop that survives an error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/commandicon.h"
#include "gui/dynicon.h"
#include "gui/kernel.h"
#include "gui/solidactive.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/xtimeout.h"
#include "guiEdt/drawmenus.h"
#include "tests/guiEdt/drawedt_support.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/qorexcep.h"

namespace {

using drawedttest::DrawingObject;

class DrawMenuTest : public drawedttest::DrawEdtBoxTest {
 protected:
  // Every object's class in painting order, then the number selected.
  std::string drawing() const {
    std::string out;
    for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
      out += std::string(editor_->drawingIcons().atIndex(static_cast<int>(i))->className()) + " ";
    return out + "/ " + std::to_string(editor_->selectedIcons().size());
  }
  int greyed(MotifMenu* menu, const char* item) {
    String label(item);
    return menu->isChoiceGrayed(menu->indexOfChoice(&label));
  }
  int toolActive(const char* name) {
    OrderedCltn& tools = *editor_->gui()->toolbarGraphic()->icons();
    for (unsigned i = 0; i < tools.size(); ++i) {
      Object* tool = tools.atIndex(static_cast<int>(i));
      if (tool->isMemberOf(class_CommandIcon) && static_cast<CommandIcon*>(tool)->name() == name)
        return static_cast<CommandIcon*>(tool)->active();
    }
    return -1;
  }
  PulldownMenu* edit() const { return editor_->gui()->editMenu(); }
};

TEST_F(DrawMenuTest, EditEntriesRunTheirCommands) {
  rect(100, 100, 80, 60);
  rect(300, 300, 40, 40);
  press(1, 1), dragTo(900, 700), release(900, 700);
  const struct {
    const char* item;
    const char* drawing;
  } steps[] = {
      {"Group", "DynamicIcon / 1"},       {"Ungroup", "DrawRect DrawRect / 2"},
      {"Undo", "DynamicIcon / 1"},        {"Undo", "DrawRect DrawRect / 2"},
      {"Delete", "/ 0"},                  {"Undo", "DrawRect DrawRect / 2"},
      {"Redo", "/ 0"},                    {"Undo", "DrawRect DrawRect / 2"},
      {"Activate", "DrawRect DrawRect / 2"},  // refused: two objects are selected
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.item);
    choose(edit(), step.item);
    EXPECT_EQ(drawing(), step.drawing);
  }
  press(600, 500), release(600, 500);
  press(140, 130), release(140, 130);
  choose(edit(), "Activate");
  EXPECT_EQ(drawing(), "SolidActive DrawRect / 1");
  choose(edit(), "Deactivate");
  EXPECT_EQ(drawing(), "DrawRect DrawRect / 1");
}

// Rows: the selection made, then what the Edit menu greys and which tools are active.
TEST_F(DrawMenuTest, TheEditMenuAndToolsFollowTheSelectionAndTheHistory) {
  rect(100, 100, 80, 60);
  rect(300, 300, 40, 40);
  struct Row {
    const char* selection;
    std::vector<int> greyedCutCopyDeleteGroupUngroup;
    int undo, redo, flip, bubble;
  };
  auto check = [&](const Row& row) {
    SCOPED_TRACE(row.selection);
    std::vector<int> g;
    for (const char* item : {"Cut", "Copy", "Delete", "Group", "Ungroup"}) g.push_back(greyed(edit(), item));
    EXPECT_EQ(g, row.greyedCutCopyDeleteGroupUngroup);
    EXPECT_EQ(greyed(edit(), "Undo"), row.undo ? 0 : 1);
    EXPECT_EQ(greyed(edit(), "Redo"), row.redo ? 0 : 1);
    EXPECT_EQ(toolActive("Undo"), row.undo);
    EXPECT_EQ(toolActive("Redo"), row.redo);
    EXPECT_EQ(toolActive("Flip Horizontal"), row.flip);
    EXPECT_EQ(toolActive("Bubble Up"), row.bubble);
  };
  editor_->updateMenus();
  check({"nothing", {1, 1, 1, 1, 1}, 0, 0, 0, 0});
  press(140, 130), release(140, 130);
  check({"one rectangle", {0, 0, 0, 1, 1}, 1, 0, 1, 1});
  press(1, 1), dragTo(900, 700), release(900, 700);
  check({"both", {0, 0, 0, 0, 1}, 1, 0, 1, 0});
  choose(edit(), "Group");
  check({"their group", {0, 0, 0, 1, 0}, 1, 0, 1, 0});
  choose(edit(), "Undo");
  check({"both again, after an undo", {0, 0, 0, 0, 1}, 1, 1, 1, 0});
}

TEST_F(DrawMenuTest, PasteIsOfferedForADrawingOnTheClipboard) {
  int flags[DrawEditor::EnableCount];
  graphic()->putClipboardText(String("text"), String("OtherKind"));
  editor_->computeEnables(flags);
  EXPECT_EQ(flags[DrawEditor::CanPaste], 0);
  graphic()->putClipboardText(String("()"), String("GuiEditorClipboard"));
  editor_->computeEnables(flags);
  EXPECT_EQ(flags[DrawEditor::CanPaste], 1);
}

TEST_F(DrawMenuTest, TheObjectPopupActsOnTheObjectUnderThePointerAlone) {
  DrawRect* r = rect(100, 100, 80, 60);
  rect(300, 300, 40, 40);
  press(320, 320), release(320, 320);
  const unsigned groups = editor_->actionsDone().size();
  popupChoice(140, 130, editor_->gui()->editIconPopup(), "Delete");
  EXPECT_EQ(editor_->gui()->editIconPopup()->getTitle()->chars(), std::string("Rectangle"));
  EXPECT_EQ(drawing(), "DrawRect / 0");
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  // The selection the press made and the deletion are two groups.
  EXPECT_EQ(editor_->actionsDone().size(), groups + 2);
  editor_->undoLast();
  EXPECT_EQ(editor_->drawingIcons().atIndex(0), r);
  ASSERT_EQ(editor_->selectedIcons().size(), 1u);
  EXPECT_EQ(frame(0)->target(), r);
}

TEST_F(DrawMenuTest, APopupGoneWithoutAChoiceRunsNothing) {
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  const unsigned groups = editor_->actionsDone().size();
  popupChoice(140, 130, editor_->gui()->editIconPopup(), nullptr);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  EXPECT_EQ(drawing(), "DrawRect / 1");
  EXPECT_EQ(editor_->actionsDone().size(), groups);
  popupChoice(600, 500, editor_->gui()->newIconPopup(), nullptr);
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  // A press can start a drag again: nothing was left open.
  pressDragRelease(140, 130, 180, 170);
  EXPECT_EQ(drawedttest::boxOf(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(0))).origin().x(), 140);
}

TEST_F(DrawMenuTest, TheNewObjectPopupRunsEditEntries) {
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  popupChoice(600, 500, editor_->gui()->newIconPopup(), "Delete");
  EXPECT_EQ(drawing(), "/ 0");
}

// A choice in the Insert cascade leaves the popup's own timeout to report its going away later;
// that report comes after the choice was taken and is dropped.
TEST_F(DrawMenuTest, TheNewObjectPopupsInsertCascadeStartsAnInsertion) {
  popupChoice(600, 500, editor_->gui()->newIconPopupInsert(), "Text");
  EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
  EXPECT_EQ(open->size(), 1u);  // a text is described in its dialog first
  delete open;
}

TEST_F(DrawMenuTest, TheControlPointPopupAddsAndRemovesVertices) {
  PolyLine* p = polyline(300, 300, 400, 340, 500, 300);
  press(400, 320), release(400, 320), doubleClick(400, 320);
  popupChoice(300, 300, editor_->gui()->userPopup(), nullptr);
  EXPECT_EQ(editor_->gui()->userPopup()->getTitle()->chars(), std::string("Polyline"));
  EXPECT_EQ(greyed(editor_->gui()->userPopup(), "Remove Control Point"), 1);
  popupChoice(300, 300, editor_->gui()->userPopup(), "Add Control Point");
  EXPECT_EQ(p->size(), 4u);
  popupChoice(300, 300, editor_->gui()->userPopup(), "Remove Control Point");
  EXPECT_EQ(p->size(), 3u);
  editor_->undoLast();
  EXPECT_EQ(p->size(), 4u);
  editor_->undoLast();
  EXPECT_EQ(p->size(), 3u);
}

TEST_F(DrawMenuTest, TheOptionMenuTogglesSnapAndGrid) {
  const GridSnapConfig& config = editor_->gui()->gridSnapConfig();
  const int snap = config.snapEnabled, grid = config.gridEnabled;
  choose(editor_->gui()->optionMenu(), "Snap Enable/Disable");
  choose(editor_->gui()->optionMenu(), "Grid Enable/Disable");
  EXPECT_NE(config.snapEnabled, snap);
  EXPECT_NE(config.gridEnabled, grid);
}

TEST_F(DrawMenuTest, HelpLooksForTheEditorsTopic) {
  editor_->gui()->menuBar()->notifyCallbacks(HelpButtonPressed, nil);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Help file not found\nGuiEditor\n Keyword = Editor"});
}

// Each tick of the loop's timer does the next thing: an error, a signal's error, the end.
int loopTick(Cback& cb) {
  static int tick = 0;
  const int now = tick++ % 3;
  if (now < 2) addXTimeOut(10, cb.owner());
  if (now == 0) ExceptionAction(ASSERTFLD, ERROR_SEVERITY, "x > 0", "test", 0);
  if (now == 1) ExceptionAction(SYSERR, ERROR_SEVERITY, "a signal", "test", 0);
  exitMainLoop(5);
  return 0;
}

TEST_F(DrawMenuTest, TheLoopShowsAnErrorAndRunsOn) {
  Integer ticker(0);
  ticker.addCallback(XTimeOut, loopTick, nil);
  addXTimeOut(10, &ticker);
  EXPECT_EQ(editor_->runEditor(), 5);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("x > 0"), std::string::npos);
  EXPECT_EQ(loopLevel(), 0);
}

// ---- popup lines chosen by the user's clicks, through the platform's menu tracking

// The position of a popup's line, found by its text as it shows now; -1 for none.
int linePosition(MotifMenu* menu, const char* text) {
  const HMENU handle = reinterpret_cast<HMENU>(menu->getHWnd());
  for (int i = 0; i < GetMenuItemCount(handle); ++i) {
    char label[128] = "";
    GetMenuStringA(handle, static_cast<UINT>(i), label, sizeof label, MF_BYPOSITION);
    if (drawMenuItemText(label).isEqual(String(text))) return i;
  }
  return -1;
}

POINT linePoint(MotifMenu* menu, const char* text) {
  return wintest::menuItemPoint(reinterpret_cast<HMENU>(menu->getHWnd()), linePosition(menu, text));
}

// The pointer moved to a drawing point and right clicked there, then `clicks` left clicks on a
// line of the popup it shows, all queued at once as a display delivers them; a line of a cascade is
// reached through its parent's line `via`. The popup may stay up a while first, and the loop runs
// on a while after the clicks.
struct LineClicks {
  FloatPoint at;
  MotifMenu* menu;
  const char* line;
  int clicks = 1;
  MotifMenu* parent = nullptr;
  const char* via = nullptr;
  uint64_t heldMs = 0;
  uint64_t afterMs = 1000;
};

// The error the clicks raised, "" for none.
std::string clickPopupLine(DrawEditor* editor, const LineClicks& c) {
  CppGraphic* view = editor->gui()->graphic();
  const Point p = view->worldToDevice(c.at);
  const HWND window = view->view()->getHWnd();
  std::vector<std::function<void()>> steps;
  if (c.heldMs > 0) steps.push_back([=] { wintest::advanceClock(c.heldMs); });
  if (c.via != nullptr) steps.push_back([=] { wintest::moveMouseOnScreen(linePoint(c.parent, c.via)); });
  steps.push_back([=] {
    const POINT q = linePoint(c.menu, c.line);
    wintest::moveMouseOnScreen(q);
    for (int i = 0; i < c.clicks; ++i) {
      wintest::mouseButtonOnScreen(q, wintest::Button::Left, true);
      wintest::mouseButtonOnScreen(q, wintest::Button::Left, false);
    }
    // A greyed line takes no click: the popup goes with Escape.
    const HMENU handle = reinterpret_cast<HMENU>(c.menu->getHWnd());
    if (GetMenuState(handle, static_cast<UINT>(linePosition(c.menu, c.line)), MF_BYPOSITION) & MF_GRAYED)
      wintest::pressKey(VK_ESCAPE);
  });
  wintest::whenIdle(steps);
  wintest::moveMouse(window, p.x(), p.y());
  wintest::mouseDown(window, p.x(), p.y(), wintest::Button::Right);
  wintest::mouseUp(window, p.x(), p.y(), wintest::Button::Right);
  try {
    if (c.afterMs > 0)
      wintest::runFor(c.afterMs);
    else
      wintest::runUntilIdle();
  } catch (QorException* e) {
    const std::string message = e->message().chars();
    delete e;
    return message;
  }
  return "";
}

void cancelEditDialogs(DrawEdtGui* gui) {
  std::unique_ptr<OrderedCltn> open(gui->iconsWithEditDialog());
  for (unsigned i = 0; i < open->size(); ++i)
    gui->editDialog(static_cast<DrawingObject*>(open->atIndex(static_cast<int>(i))))
        ->notifyCallbacks(CancelButtonPressed, nil);
}

// Paste from either popup, chosen by a click or a double click: the choice pastes, and the
// double click's second click, which lands on the view, sets the pasted copy down there. The
// popup's own callbacks after the choice found the editor pasting and raised an assertion.
TEST_F(DrawMenuTest, PasteChosenFromAPopupByAClickOrADoubleClickPastes) {
  rect(100, 100, 80, 60);
  ASSERT_EQ(clickPopupLine(editor_, {FloatPoint(140, 130), editor_->gui()->editIconPopup(), "Copy"}), "");
  const struct {
    const char* popup;
    FloatPoint at;
    PopupMenu* menu;
    int clicks;
    DrawEditor::Status after;
  } cases[] = {
      {"object", FloatPoint(140, 130), editor_->gui()->editIconPopup(), 1, DrawEditor::PastingIcons},
      {"object", FloatPoint(140, 130), editor_->gui()->editIconPopup(), 2, DrawEditor::Ready},
      {"new object", FloatPoint(400, 300), editor_->gui()->newIconPopup(), 1, DrawEditor::PastingIcons},
      {"new object", FloatPoint(400, 300), editor_->gui()->newIconPopup(), 2, DrawEditor::Ready},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + " popup, clicks " + std::to_string(c.clicks));
    const unsigned before = editor_->drawingIcons().size();
    EXPECT_EQ(clickPopupLine(editor_, {c.at, c.menu, "Paste", c.clicks}), "");
    EXPECT_EQ(editor_->status(), c.after);
    EXPECT_EQ(editor_->drawingIcons().size(), before + 1);
    if (editor_->status() == DrawEditor::PastingIcons) press(400, 100), release(400, 100);
    EXPECT_EQ(editor_->status(), DrawEditor::Ready);
  }
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// Every line of the three popups double clicked, on a drawing that enables most of them: none
// raises an error, and the editor is ready again once the second click has landed on the view.
TEST_F(DrawMenuTest, EveryPopupLineDoubleClickedRaisesNoError) {
  DrawEdtGui* gui = editor_->gui();
  const struct {
    MotifMenu* menu;
    const DrawMenuTable& lines;
    FloatPoint at;
  } popups[] = {{gui->editIconPopup(), drawIconPopup, FloatPoint(140, 130)},
                {gui->newIconPopup(), drawNewIconPopup, FloatPoint(400, 200)},
                {gui->userPopup(), drawPointPopup, FloatPoint(300, 300)}};
  for (const auto& popup : popups) {
    for (int i = 0; i < popup.lines.count; ++i) {
      const DrawMenuEntry& entry = popup.lines.entries[i];
      // Plain drawing windows have no Open line.
      if (entry.label == nullptr || entry.choice == DrawChoice::InsertCascade || entry.choice == DrawChoice::Open)
        continue;
      const String line = drawMenuItemText(entry.label);
      SCOPED_TRACE(line.chars());
      press(1, 1), dragTo(900, 700), release(900, 700);
      choose(edit(), "Delete");
      rect(100, 100, 80, 60);
      polyline(300, 300, 400, 340, 460, 300);
      // The polyline's control points are shown for its popup, the rectangle copied for Paste.
      if (popup.menu == gui->userPopup()) press(400, 320), release(400, 320), doubleClick(400, 320);
      if (entry.choice == DrawChoice::Paste) clickPopupLine(editor_, {popups[0].at, gui->editIconPopup(), "Copy"});
      EXPECT_EQ(clickPopupLine(editor_, {popup.at, popup.menu, line.chars(), 2}), "");
      cancelEditDialogs(gui);
      EXPECT_EQ(editor_->status(), DrawEditor::Ready);
      EXPECT_EQ(boxes_, std::vector<std::string>{});
      boxes_.clear();
    }
  }
}

// A choice in the Insert cascade answers the popup, whose timeout is still to come; a popup shown
// before it came, the same one or another, took its report of going away for its own, so that its
// own choice was dropped and the press's action group left open for the next press to trip over.
TEST_F(DrawMenuTest, ALaterPopupTakesNoReportOfAPopupAnsweredInItsCascade) {
  DrawEdtGui* gui = editor_->gui();
  const struct {
    const char* popup;
    PopupMenu* menu;
    FloatPoint at;
  } cases[] = {{"the same", gui->newIconPopup(), FloatPoint(400, 200)},
               {"another", gui->editIconPopup(), FloatPoint(140, 130)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.popup);
    rect(100, 100, 80, 60);
    press(140, 130), release(140, 130);
    EXPECT_EQ(clickPopupLine(editor_, {FloatPoint(400, 200), gui->newIconPopupInsert(), "Text", 1,
                                       gui->newIconPopup(), "Insert", 0, 0}),
              "");
    cancelEditDialogs(gui);
    // Up past the first popup's timeout.
    EXPECT_EQ(clickPopupLine(editor_, {c.at, c.menu, "Delete", 1, nullptr, nullptr, 300}), "");
    EXPECT_EQ(editor_->drawingIcons().size(), 0u) << "the rectangle was deleted";
    EXPECT_EQ(editor_->status(), DrawEditor::Ready);
    // An object's popup opens a group of its own.
    rect(100, 100, 80, 60);
    EXPECT_EQ(clickPopupLine(editor_, {FloatPoint(140, 130), gui->editIconPopup(), "Copy"}), "");
    choose(edit(), "Delete");
  }
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// A popup's report that comes once the popup is answered is dropped, whatever the answer put the
// editor to: its going away after a choice that started a paste, as a timeout still to come would
// report it, or its choice after its going away. It raised "status == PopupMenuUp".
TEST_F(DrawMenuTest, AReportOfAPopupAlreadyAnsweredIsDropped) {
  DrawEdtGui* gui = editor_->gui();
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  choose(edit(), "Copy");
  const struct {
    const char* what;
    PopupMenu* menu;
    FloatPoint at;
    const char* choice;
    const Symbol& report;
    DrawEditor::Status status;
  } cases[] = {
      {"the new-object popup gone after its Paste", gui->newIconPopup(), FloatPoint(600, 500), "Paste", MenuDown,
       DrawEditor::PastingIcons},
      {"the object popup gone after its Paste", gui->editIconPopup(), FloatPoint(140, 130), "Paste", MenuDown,
       DrawEditor::PastingIcons},
      {"a choice of the new-object popup after it went", gui->newIconPopup(), FloatPoint(600, 500), nullptr,
       MenuPressed, DrawEditor::Ready},
      {"a choice of the object popup after it went", gui->editIconPopup(), FloatPoint(140, 130), nullptr, MenuPressed,
       DrawEditor::Ready},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned objects = editor_->drawingIcons().size();
    popupChoice(c.at.x(), c.at.y(), c.menu, c.choice);
    ASSERT_EQ(editor_->status(), c.status);
    std::string raised;
    try {
      c.menu->notifyCallbacks(c.report, nullptr);
    } catch (QorException* e) {
      raised = e->message().chars();
      delete e;
    }
    EXPECT_EQ(raised, "");
    EXPECT_EQ(editor_->status(), c.status);
    // The paste goes on, and the press sets it down.
    press(400, 100), release(400, 100);
    EXPECT_EQ(editor_->status(), DrawEditor::Ready);
    EXPECT_EQ(editor_->drawingIcons().size(), objects + (c.choice != nullptr ? 1 : 0));
  }
  EXPECT_EQ(boxes_, std::vector<std::string>{});
}

}  // namespace
