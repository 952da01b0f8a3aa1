// DrawEdtGui: the menus, accelerators, popups and status bar as the user sees them, the menu
// tables the editor reads, the edit dialogs, and a window that is never stored.
#include <memory>
#include <sstream>

#include "guiEdt/drawmenus.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/command.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/menubar.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "tests/guiEdt/drawgui_support.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/point.h"

namespace {

using drawguitest::DrawGuiTest;
using drawguitest::shownItems;
using drawguitest::Texts;

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

// The list and its String objects are all allocated here. The callers delete only the list, once
// openEditDialog has read it, so a new caller has to settle who frees the texts.
OrderedCltn* strings(std::initializer_list<const char*> texts) {
  OrderedCltn* list = new OrderedCltn();
  for (const char* t : texts) list->add(new String(t));
  return list;
}

// Reads each element through toText() in index order and leaves the list and its elements
// untouched. The cast is there because size() is unsigned while atIndex() is called with an int.
Texts textsOf(const OrderedCltn& list) {
  Texts out;
  for (unsigned i = 0; i < list.size(); ++i) out.push_back(list.atIndex(static_cast<int>(i))->toText());
  return out;
}

// The log lives in a function static because hear() is a plain function with no test object to
// write to. It outlasts a single test, so a test clears it before the presses it wants to count.
std::vector<std::string>& heard() {
  static std::vector<std::string> all;
  return all;
}

// Logs the reason's name and marks the case where the call data is the very object that owns the
// callback. A help press on the rectangle thus becomes "EditIconHelp (the object)", an OK press
// just "EditIconOk".
int hear(Cback& cb) {
  std::string entry = cb.reason().chars();
  if (cb.callData() == cb.owner()) entry += " (the object)";
  heard().push_back(entry);
  return 0;
}

TEST_F(DrawGuiTest, MenusShowTheSystemsLabelsAndAcceleratorsInOrder) {
  make();
  show();
  EXPECT_EQ(shownItems(window_->menuBar()),
            (Texts{"&File>", "&Edit>", "&View>", "&Option>", "&Command>", "&Insert>", "Help"}));
  EXPECT_EQ(shownItems(window_->editMenu()),
            (Texts{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "-", "&Paste\tCtrl+V", "-", "&Group\tCtrl+G", "&Ungroup\tCtrl+U",
                   "-", "&Activate\tCtrl+A", "&Deactivate\tCtrl+D", "-", "&Delete", "-", "&Undo", "&Redo"}));
  EXPECT_EQ(shownItems(window_->optionMenu()),
            (Texts{"&Grid Enable/Disable\tCtrl+R", "&Snap Enable/Disable\tCtrl+S",
                   "&Grid and Snap Setting ...\tCtrl+F"}));
  EXPECT_TRUE(shownItems(window_->commandMenu()).empty());
  EXPECT_EQ(shownItems(window_->insertMenu()), Texts{"&Text"});
  EXPECT_FALSE(shownItems(window_->viewMenu()).empty()) << "the zoom entries";

  // An empty string becomes a separator, and other texts get their mnemonic mark before the first
  // letter: "Run Kernel" reads back as "&Run Kernel". An active icon entry has to turn up twice,
  // in the Insert menu and in the Insert submenu of the popup.
  window_->addCommandEntry(String("Run Kernel"));
  window_->addCommandEntry(String(""));
  window_->addCommandEntry(String("Inport DXF"));
  window_->addActiveIconEntry(String(""));
  window_->addActiveIconEntry(String("Slider"));
  window_->addOptionEntry(String("Try Panel"));
  EXPECT_EQ(shownItems(window_->commandMenu()), (Texts{"&Run Kernel", "-", "&Inport DXF"}));
  EXPECT_EQ(shownItems(window_->insertMenu()), (Texts{"&Text", "-", "&Slider"}));
  EXPECT_EQ(shownItems(window_->newIconPopupInsert()), (Texts{"&Text", "-", "&Slider"}));
  EXPECT_EQ(shownItems(window_->optionMenu()).back(), "&Try Panel");
}

TEST_F(DrawGuiTest, AcceleratorsChooseTheEntriesTheEditorLooksUpInTheTables) {
  make();
  show();
  struct Case {
    BYTE key;
    PulldownMenu* menu;
    const DrawMenuTable* table;
    DrawChoice choice;
  };
  const Case cases[] = {
      {'X', window_->editMenu(), &drawEditMenu, DrawChoice::Cut},
      {'C', window_->editMenu(), &drawEditMenu, DrawChoice::Copy},
      {'V', window_->editMenu(), &drawEditMenu, DrawChoice::Paste},
      {'G', window_->editMenu(), &drawEditMenu, DrawChoice::Group},
      {'U', window_->editMenu(), &drawEditMenu, DrawChoice::Ungroup},
      {'A', window_->editMenu(), &drawEditMenu, DrawChoice::Activate},
      {'D', window_->editMenu(), &drawEditMenu, DrawChoice::Deactivate},
      {'R', window_->optionMenu(), &drawOptionMenu, DrawChoice::GridToggle},
      {'S', window_->optionMenu(), &drawOptionMenu, DrawChoice::SnapToggle},
      {'F', window_->optionMenu(), &drawOptionMenu, DrawChoice::GridSnapSetting},
  };
  // Each accelerator is followed through to the table: the key press sets the menu's selected
  // choice, and drawChoiceOf turns that text back into a DrawChoice. A label that differs between
  // menu and table would fail here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MotifMenu* menu = c.menu;
    // Key presses go to the window that has the focus, so the drawing's view takes it anew for
    // each case, and the queue is drained before the key is sent.
    window_->graphic()->view()->setFocus();
    kt::drain();
    wintest::pressKey(c.key, wintest::kCtrl);
    kt::drain();
    EXPECT_EQ(drawChoiceOf(*c.table, menu->selectedChoice()), c.choice);
  }
  // A text that is in no entry gives DrawChoice::Separator rather than an error. The plain text of
  // an entry loses its mnemonic mark and everything from the bar on, along with the blanks before
  // it: "Cu&t  | Ctrl+X" becomes "Cut".
  EXPECT_EQ(drawChoiceOf(drawEditMenu, String("Nothing")), DrawChoice::Separator);
  EXPECT_EQ(drawChoiceText(drawIconPopup, DrawChoice::Open).chars(), std::string("Open..."));
  EXPECT_EQ(drawMenuItemText("Cu&t  | Ctrl+X").chars(), std::string("Cut"));
}

// Runs once without and once with the Open entry, then goes on with the window of the second pass.
// Greying is read back from the menus after each popup has been closed again.
TEST_F(DrawGuiTest, ThePopupsHoldTheirEntriesAndGreyWhatTheEditorRefuses) {
  for (int withOpen : {0, 1}) {
    SCOPED_TRACE(withOpen);
    // The editor is deleted before the top level it was made in, the same order as in TearDown. In
    // the first pass there is no editor yet, and only the fixture's unused top level is replaced.
    delete window_;
    window_ = nullptr;
    delete top_;
    top_ = new CppTopLevel("drawing");
    make(withOpen);
    show();
    Texts icon{"Menu", "-", "&Modify...", "-", "&Cut", "&Copy", "-", "&Group", "&Ungroup", "-", "&Activate", "&Deactivate",
               "-", "&Delete", "-", "&Paste"};
    // Open belongs right after the title and its separator, hence position 2.
    if (withOpen) icon.insert(icon.begin() + 2, "&Open...");
    EXPECT_EQ(shownItems(window_->editIconPopup()), icon);
    EXPECT_EQ(shownItems(window_->newIconPopup()),
              (Texts{"Insert Menu", "-", "&Insert>", "-", "&Cut", "&Copy", "-", "&Group", "&Ungroup", "-", "&Activate",
                     "&Deactivate", "-", "&Delete", "-", "&Paste"}));
    EXPECT_EQ(shownItems(window_->newIconPopupInsert()), Texts{"&Text"});
    EXPECT_EQ(shownItems(window_->userPopup()), (Texts{"Menu", "-"}));

    GraphicEventData event;
    event.x = 100;
    event.y = 50;
    event.button = 3;
    // The popup opens where the event happened in the drawing.
    const Point device = window_->graphic()->worldToDevice(FloatPoint(event.x, event.y));
    const POINT expected = wintest::screenPoint(window_->graphic()->view()->getHWnd(), device.x(), device.y());
    POINT opened{-1, -1};
    // The step is queued before the popup call because it has to run while the menu is open: it
    // notes the menu's corner and then closes it with Escape. The start value of -1, -1 shows up
    // in the checks below if the step never got that far.
    wintest::whenIdle({[&] {
      ASSERT_EQ(wintest::openMenuWindows().size(), 1u);
      RECT r{};
      GetWindowRect(wintest::openMenuWindows()[0], &r);
      opened = POINT{r.left, r.top};
      wintest::pressKey(VK_ESCAPE);
    }});
    // The expected greys fit flags in the order Cut, Copy, Group, Ungroup, Activate, Deactivate,
    // Paste, Delete, Open. Paste comes before Delete here although the menu shows them the other
    // way round. Modify has no flag and stays enabled.
    window_->popupIconMenu(String("Rectangle"), event, 1, 0, 1, 0, 1, 0, 1, 0, 0);
    EXPECT_EQ(opened.x, expected.x);
    EXPECT_EQ(opened.y, expected.y);
    Texts greyed{"Rectangle", "-", "&Modify...", "-", "&Cut", "&Copy (grey)", "-", "&Group", "&Ungroup (grey)", "-",
                 "&Activate", "&Deactivate (grey)", "-", "&Delete (grey)", "-", "&Paste"};
    if (withOpen) greyed.insert(greyed.begin() + 2, "&Open... (grey)");
    EXPECT_EQ(shownItems(window_->editIconPopup()), greyed);
  }
  GraphicEventData event;
  event.button = 2;
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  // The same flag order without Open: the last two values, 0 and 1, grey Paste and leave Delete
  // enabled. The event's position is not set, since only the entries are checked from here on.
  window_->popupNewIconMenu(event, 0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(shownItems(window_->newIconPopup()),
            (Texts{"Insert Menu", "-", "&Insert>", "-", "&Cut (grey)", "&Copy", "-", "&Group (grey)", "&Ungroup", "-",
                   "&Activate (grey)", "&Deactivate", "-", "&Delete", "-", "&Paste (grey)"}));
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  // The last argument works the other way round from the flags above: 1 greys the removal of a
  // control point, 0 allows it. The second call must replace the entries of the first, so the menu
  // still holds four lines and not eight.
  window_->popupPointMenu(String("Polyline"), event, 1);
  EXPECT_EQ(shownItems(window_->userPopup()),
            (Texts{"Polyline", "-", "&Add Control Point", "&Remove Control Point (grey)"}));
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  window_->popupPointMenu(String("Polyline"), event, 0);
  EXPECT_EQ(shownItems(window_->userPopup()), (Texts{"Polyline", "-", "&Add Control Point", "&Remove Control Point"}));
  wintest::runFor(300);
}

TEST_F(DrawGuiTest, TheStatusBarShowsTitlePositionStatusAndSnap) {
  make();
  show();
  EXPECT_EQ(std::string(window_->titleLabel()->getLabel().chars()), "Qor GUI Editor");
  EXPECT_EQ(std::string(window_->positionLabel()->getLabel().chars()), "  0 :   0");
  EXPECT_EQ(std::string(window_->statusLabel()->getLabel().chars()), "Ready");
  // With neither the centre nor the right style bit set, a static control aligns its text to the
  // left.
  EXPECT_EQ(GetWindowLongA(window_->statusLabel()->getHWnd(), GWL_STYLE) & (SS_CENTER | SS_RIGHT), 0)
      << "a status name too long for its field keeps its start";
  EXPECT_EQ(std::string(window_->snapLabel()->getLabel().chars()), "SNAP");
  // Positions are cut toward zero and padded to three places: 12.9 shows as 12 and not 13, and
  // -0.5 as 0 and not -1.
  window_->showPosition(FloatPoint(12.9, -0.5));
  EXPECT_EQ(std::string(window_->positionLabel()->getLabel().chars()), " 12 :   0");
  // Snap is on in a new window, so the first toggle empties the field and the second brings the
  // word back.
  window_->toggleSnap();
  EXPECT_EQ(std::string(window_->snapLabel()->getLabel().chars()), "");
  window_->toggleSnap();
  EXPECT_EQ(std::string(window_->snapLabel()->getLabel().chars()), "SNAP");
  // The bar lies under the drawing, the position field above the status field.
  const kt::Rect graphic = kt::rectOf(window_->graphic()), bar = kt::rectOf(window_->bottomBox());
  EXPECT_EQ(bar.y, graphic.y + graphic.height + 2);
  EXPECT_EQ(graphic.x, 85);
  EXPECT_EQ(kt::rectOf(window_->toolbarGraphic()).width, 81);
  EXPECT_EQ(std::string(window_->graphic()->commandButton()->getLabel().chars()), "R");
}

TEST_F(DrawGuiTest, EditDialogsMapObjectsAndDialogsBothWays) {
  make();
  show();
  // The caller owns the returned list and deletes it, also when it is empty. The icons in it are
  // not the caller's to free through the list: further down they are objects on the stack that
  // stay in use after the list is gone.
  OrderedCltn* none = window_->iconsWithEditDialog();
  EXPECT_EQ(none->size(), 0u);
  delete none;

  DrawRect rect(0, 0, 20, 20), other(40, 40, 5, 5);
  // The selector is the frame around the rectangle. The dialog is filed under the rectangle
  // itself, so the calls below may pass either one and get the rectangle back. The callbacks are
  // added to the rectangle for the same reason.
  IconSelector frame(&rect, 4, String("red"));
  for (const Symbol* reason : {&EditIconOk, &EditIconCancel, &EditIconHelp}) rect.addCallback(*reason, hear, nil);
  OrderedCltn* labels = strings({"Width", "Height"});
  OrderedCltn* values = strings({"20", "20"});
  EXPECT_EQ(window_->openEditDialog(&frame, String("Rectangle"), *labels, *values), &rect);
  EXPECT_EQ(labels->size(), 0u) << "the dialog copied the texts";
  delete labels;
  delete values;
  EXPECT_EQ(window_->hasEditDialog(&frame), &rect);
  EXPECT_EQ(window_->hasEditDialog(&other), nullptr);
  OrderedCltn* l2 = strings({"X"});
  OrderedCltn* v2 = strings({"40"});
  window_->openEditDialog(&other, String("Other"), *l2, *v2);
  delete l2;
  delete v2;
  // The objects come back in the order in which their dialogs were opened.
  OrderedCltn* open = window_->iconsWithEditDialog();
  ASSERT_EQ(open->size(), 2u);
  EXPECT_EQ(open->atIndex(0), &rect);
  EXPECT_EQ(open->atIndex(1), &other);
  delete open;

  // The buttons report on the object; the dialog stays open.
  heard().clear();
  ParamDialog* dialog = window_->editDialog(&rect);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(window_->editDialog(&frame), dialog);
  // Four notifications give three entries: the menu press is not passed on to the object. Only
  // Help hands the object over as call data, which the log marks.
  dialog->notifyCallbacks(OkButtonPressed, nil);
  dialog->notifyCallbacks(HelpButtonPressed, nil);
  dialog->notifyCallbacks(CancelButtonPressed, nil);
  dialog->notifyCallbacks(MenuPressed, nil);
  EXPECT_EQ(heard(), (std::vector<std::string>{"EditIconOk", "EditIconHelp (the object)", "EditIconCancel"}));
  dialog->setValue(0, String("25"));
  OrderedCltn read;
  // Closing writes the current values, edits included, into the caller's list. The texts in it
  // then belong to the caller, which is why deleteContents() follows.
  EXPECT_EQ(window_->closeEditDialog(&rect, &read), &rect);
  EXPECT_EQ(textsOf(read), (Texts{"25", "20"}));
  read.deleteContents();
  EXPECT_EQ(window_->hasEditDialog(&rect), nullptr);
  // With its dialog closed, the rectangle is no longer known, and a second close raises
  // KEYNOTFOUND instead of passing silently.
  EXPECT_EQ(kt::raisedCode([&] { window_->closeEditDialog(&rect, nullptr); }), KEYNOTFOUND);
  // The list for the values must be empty. This is tested before the dialog is given up, so the
  // refused close leaves it open.
  OrderedCltn full;
  String kept("kept");
  full.add(&kept);
  EXPECT_EQ(kt::raisedCode([&] { window_->closeEditDialog(&other, &full); }), ASSERTFLD);
  EXPECT_EQ(window_->hasEditDialog(&other), &other) << "a refused close changes nothing";
  // Takes the String out again: it lives on the stack and is destroyed before the list, which
  // would otherwise hold a dead pointer.
  full.empty();
  // A dialog still open goes with the window, also when its object went first (at the end of this test).
}

// The pixel box of a colour in the drawing's view: x0, y0, x1, y1 inclusive.
std::vector<int> pixelBoxOf(CppGraphic* graphic, COLORREF colour) {
  // Pending paint messages must be handled first, or the pixels read below could be from before
  // the last change.
  wintest::runUntilIdle();
  const HWND view = graphic->view()->getHWnd();
  RECT r;
  GetClientRect(view, &r);
  // The box starts inside out, so the first match sets all four sides: a lone pixel at 5, 7 gives
  // 5, 7, 5, 7. Without a match the right side stays at -1, left of the left side, which the
  // caller can test for.
  std::vector<int> box{r.right, r.bottom, -1, -1};
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x)
      if (wintest::pixel(view, x, y) == colour)
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  return box;
}

// The 800 x 600 world filled the window with a scale of its own for each axis: after a widening a
// 60 x 50 rectangle showed 120 x 43, and circles were ellipses.
TEST_F(DrawGuiTest, ADrawingKeepsItsShapeWhateverTheWindowsShapeOrZoom) {
  make();
  show();
  // The word class picks the drawing type, because Windows declares a function named FillRect too.
  std::unique_ptr<class FillRect> square(new class FillRect(100, 100, 60, 50, String("red")));
  window_->graphic()->addIcon(square.get());
  // Declared after the square, so destroyed before it: the drawing lets go of the square before
  // the square is freed, also when an ASSERT leaves the test early.
  struct Taken {
    CppGraphic* graphic;
    ~Taken() { graphic->removeAllIcons(); }
  } taken{window_->graphic()};
  const struct {
    int width, height;
    const char* zoom;  // a View entry chosen after the resize, or none
  } shapes[] = {{700, 560, nullptr}, {1400, 560, nullptr}, {500, 900, nullptr},
                {1400, 560, "Zoom In"}, {500, 900, "Zoom In"}, {500, 900, "Zoom Out"}};
  // The window is not made anew between shapes, so the zooms add up: the last case zooms out from
  // a view that was zoomed in twice.
  for (const auto& shape : shapes) {
    const std::string what = std::to_string(shape.width) + " x " + std::to_string(shape.height) + " " +
                             (shape.zoom ? shape.zoom : "");
    wintest::resizeWindow(top_->getHWnd(), shape.width, shape.height);
    if (shape.zoom != nullptr) {
      PulldownMenu* view = window_->viewMenu();
      String item(shape.zoom);
      // Chooses the entry by sending the menu the notification of a selection, without opening it.
      // The number sent is the entry's index plus one, so the first entry is 1.
      view->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(view->indexOfChoice(&item) + 1)));
    }
    window_->graphic()->redraw();
    const std::vector<int> box = pixelBoxOf(window_->graphic(), RGB(255, 0, 0));
    ASSERT_GE(box[2], box[0]) << what;
    // The box includes both edges, hence the added one: columns 10 to 69 are 60 pixels. The
    // tolerance accepts ratios from 1.15 to 1.25 and so leaves room for rounding to whole pixels,
    // while 120 x 43 would give 2.79.
    const double width = box[2] - box[0] + 1, height = box[3] - box[1] + 1;
    EXPECT_NEAR(width / height, 60.0 / 50.0, 0.05) << what << ": " << width << " x " << height;
    // Both calls write to the same position variable, which is not checked. Only the second value
    // of each axis counts, and it may not exceed 1 at any size or zoom.
    double position, horizontal, vertical;
    window_->graphic()->horizontalScroll(position, horizontal);
    window_->graphic()->verticalScroll(position, vertical);
    EXPECT_LE(std::max(horizontal, vertical), 1.0) << what;
  }
}

// Uses no fixture, so it makes and deletes its own top level, the editor first. The cast on the
// null pointer selects the second storer overload; both must refuse.
TEST(DrawEdtGuiStoring, IsNeverStoredReadOrMadeWithoutArguments) {
  EXPECT_EQ(kt::raisedCode([] { DrawEdtGui none; }), ASSERTFLD);
  CppTopLevel* top = new CppTopLevel("drawing");
  DrawEdtGui* window = new DrawEdtGui(top, String("a.tvx"), 0);
  std::ostringstream out;
  EXPECT_EQ(kt::raisedCode([&] { window->storer(out); }), ILLEGALMETHOD);
  EXPECT_EQ(kt::raisedCode([&] { window->storer(static_cast<int*>(nullptr)); }), ILLEGALMETHOD);
  delete window;
  delete top;
}

}  // namespace
