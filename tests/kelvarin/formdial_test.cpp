// FormDialog: modal runs ended by real input, the button row's layout, sizing and placing, grab
// kinds, relayout on resizing, default-button tracking and menu choices.
#include "kelvarin/formdial.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/framebox.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin_fixture.h"
#include "zun/calldata.h"
#include "zun/error.h"

namespace kt {
namespace {

using Events = std::vector<std::string>;

class FormDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Showing the window leaves messages in the queue; they are handled here so that they do not
    // mix with a test's own input. The list of fired reasons is shared between tests and starts
    // empty.
    top_->show();
    drain();
    firedReasons().clear();
  }
  void TearDown() override {
    // The widgets go first, so that errors reported while they are destroyed are still caught by
    // the check.
    delete top_;
    EXPECT_EQ(err_.text(), "") << "nothing on the error stream";
  }

  // A dialog with one text field above the button row.
  FormDialog* withField(LineText** field, CppWidget* parent = nullptr) {
    // The caller owns the dialog and has to delete it before its parent goes.
    FormDialog* dialog = new FormDialog(parent ? parent : top_, "Settings");
    *field = new LineText(dialog, "field", 1);
    dialog->attachHoriz(dialog, *field, 4);
    dialog->attachHoriz(*field, dialog, 4);
    dialog->attachVert(dialog, *field, 4);
    // The field's bottom is tied to the form at the height of the button area, so the field grows
    // with the dialog without running into the buttons.
    dialog->attachVert(*field, dialog, dialog->buttonAreaHeight());
    dialog->createButtons(1);
    for (const Symbol* s : {&OkButtonPressed, &CancelButtonPressed, &HelpButtonPressed})
      dialog->addCallback(*s, recordReason, nil);
    return dialog;
  }

  static RECT client(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
  }
  static RECT onScreen(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }

  // Members are made in the order of declaration, so the capture is already in place when the top
  // level is created.
  ErrCapture err_;
  CppTopLevel* top_ = new CppTopLevel("form dialog tests");
};

TEST_F(FormDialogs, ModalRunsEndByRealInput) {
  struct Case {
    const char* what;
    // Called from inside the modal loop; it supplies the input that ends the run.
    std::function<void(FormDialog*, LineText*)> act;
    int result;
    const char* fired;
  };
  const auto pressOn = [](CppWidget* w) { return [w] { wintest::click(w->getHWnd(), 5, 5); }; };
  const std::vector<Case> cases{
      {"Enter in the field", [](FormDialog* d, LineText*) {
         // The key-up is held back until the key-down has been handled, since Ok shows as pressed
         // only between the two.
         wintest::keyDown(VK_RETURN);
         wintest::whenIdle({[d] {
           EXPECT_TRUE(d->okButton()->isPushed()) << "the key-down shows Ok pressed";
           wintest::keyUp(VK_RETURN);
         }});
       }, 1, "OkButtonPressed"},
      {"Escape in the field", [](FormDialog*, LineText*) { wintest::pressKey(VK_ESCAPE); }, 0, "CancelButtonPressed"},
      {"the close box", [](FormDialog* d, LineText*) { wintest::clickCloseBox(d->dialogWindow()); }, 0,
       "CancelButtonPressed"},
      {"the Ok button", [&](FormDialog* d, LineText*) { pressOn(d->okButton())(); }, 1, "OkButtonPressed"},
      {"the Cancel button", [&](FormDialog* d, LineText*) { pressOn(d->cancelButton())(); }, 0,
       "CancelButtonPressed"},
  };
  // Windows activated by the messages traced.
  const auto activated = [] {
    std::vector<HWND> out;
    // The low word of wParam holds the activation state; leaving out WA_INACTIVE keeps the windows
    // that gained the activation and drops those that lost it.
    for (const platform::TracedMessage& m : wintest::takeTrace())
      if (m.event == platform::MessageEvent::Sent && m.message == WM_ACTIVATE && LOWORD(m.wParam) != WA_INACTIVE)
        out.push_back(m.window);
    return out;
  };
  // Another window of the program is up: the end of the run gives the activation straight back to
  // the parent, not for a moment to the other one.
  CppTopLevel* bystander = new CppTopLevel("bystander");
  bystander->show();
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  // One dialog serves all cases, which also shows that a run leaves it fit for the next one.
  for (const Case& c : cases) {
    firedReasons().clear();
    // Has to be queued before runModal, which does not return until the dialog ends; the function
    // then runs in the modal loop.
    wintest::whenIdle({[&] {
      EXPECT_TRUE(IsWindowVisible(dialog->dialogWindow())) << c.what;
      EXPECT_FALSE(IsWindowEnabled(top_->getHWnd())) << c.what;
      EXPECT_EQ(GetFocus(), field->getHWnd()) << "the first field takes the focus; " << c.what;
      // Tracing starts when the dialog is already up, so the activations from showing it stay out
      // of the list and just the parent's at the end is expected.
      wintest::traceMessages(true);
      c.act(dialog, field);
    }});
    EXPECT_EQ(dialog->runModal(), c.result) << c.what;
    EXPECT_EQ(activated(), std::vector<HWND>{top_->getHWnd()}) << c.what;
    wintest::traceMessages(false);
    EXPECT_EQ(firedReasons(), Events{c.fired}) << c.what;
    EXPECT_FALSE(IsWindowVisible(dialog->dialogWindow())) << "hidden, not deleted; " << c.what;
    EXPECT_TRUE(IsWindowEnabled(top_->getHWnd())) << c.what;
    EXPECT_FALSE(dialog->okButton()->isPushed()) << c.what;
  }
  // The modal handler went with the run: a later Ok only reaches the application.
  firedReasons().clear();
  // With no run in progress there is no loop to leave, so the level must stay the same although Ok
  // still fires. The key takes both calls, down and then up.
  const int level = loopLevel();
  dialog->processChildKey(dialog->form(), VK_RETURN, 0);
  dialog->processChildKey(dialog->form(), VK_RETURN, 1);
  EXPECT_EQ(loopLevel(), level);
  EXPECT_EQ(firedReasons(), Events{"OkButtonPressed"});
  delete dialog;
  delete bystander;
}

TEST_F(FormDialogs, EscapeAndEnterWithoutButtonsAreNotConsumed) {
  // On the stack, so it is gone before TearDown deletes its parent.
  FormDialog dialog(top_, "bare");
  LineText* field = new LineText(&dialog, "field", 1);
  for (int key : {VK_ESCAPE, VK_RETURN})
    for (int up : {0, 1}) {
      // 0 means the key was not used by the dialog and is left for others to handle.
      EXPECT_EQ(dialog.processChildKey(field, key, up), 0) << key << " " << up;
      EXPECT_EQ(dialog.processChildKey(dialog.form(), key, up), 0) << key << " " << up;
    }
  // A key-up without its key-down shows nothing pressed and fires nothing.
  dialog.createButtons(1);
  // Cancel exists now, but Escape has to go down before its release counts.
  EXPECT_EQ(dialog.processChildKey(dialog.form(), VK_ESCAPE, 1), 0);
  EXPECT_EQ(dialog.processChildKey(dialog.form(), VK_TAB, 0), 0);
}

TEST_F(FormDialogs, ADialogWithoutButtonsWrapsItsFormWithTwoPixels) {
  FormDialog dialog(top_, "bare");
  Pane* pane = new Pane(&dialog, "pane", 100, 50);
  dialog.attachTopLeft(pane, 0, 0);
  dialog.manage();
  const RECT c = client(dialog.dialogWindow());
  // The client area is 8 larger than the pane each way. Four of these are the two-pixel rims,
  // which leaves a form of 104 by 54.
  EXPECT_EQ(c.right, 108);
  EXPECT_EQ(c.bottom, 58);
  // Laid out against the client area at once, as after a resize.
  EXPECT_EQ(rectOf(dialog.form()).width, c.right - 4);
  EXPECT_EQ(rectOf(dialog.form()).height, c.bottom - 4);
  POINT formAt{0, 0};
  // Converts the form's origin to the dialog's client coordinates, where the rim shows as an
  // offset of 2.
  MapWindowPoints(dialog.form()->getHWnd(), dialog.dialogWindow(), &formAt, 1);
  EXPECT_EQ(formAt.x, 2);
  EXPECT_EQ(formAt.y, 2);
  EXPECT_EQ(dialog.separator(), nullptr);
}

TEST_F(FormDialogs, TheButtonRowSitsUnderTheContent) {
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  const int bw = dialog->buttonWidth(), bh = dialog->buttonHeight();
  for (CppCommand* b : {dialog->okButton(), dialog->cancelButton(), dialog->helpButton()}) {
    EXPECT_EQ(rectOf(b).width, bw) << b->getName();
    EXPECT_EQ(rectOf(b).height, bh) << b->getName();
  }
  EXPECT_NE(bh, 40) << "the natural height of the Cancel button";
  // With bh = 25 in a form 200 high, the area starts at 200 - 45 = 155, the separator covers 157
  // to 159, and the buttons 167 to 192. That leaves 8 pixels above and below the buttons.
  EXPECT_EQ(dialog->buttonAreaHeight(), bh + 20);
  dialog->manage();
  const Rect form = rectOf(dialog->form());
  const RECT c = client(dialog->dialogWindow());
  // Three buttons, four gaps of 8 and the two rims of 2 set the least width, so the buttons cannot
  // overlap at the first show.
  EXPECT_GE(c.right, 3 * bw + 32 + 4);
  EXPECT_EQ(form.width, c.right - 4);
  EXPECT_EQ(form.height, c.bottom - 4);
  const int row = form.height - 8 - bh;
  EXPECT_EQ(rectOf(dialog->okButton()), (Rect{8, row, bw, bh}));
  EXPECT_EQ(rectOf(dialog->helpButton()), (Rect{form.width - 8 - bw, row, bw, bh}));
  const Rect cancel = rectOf(dialog->cancelButton());
  EXPECT_EQ(cancel.y, row);
  EXPECT_GE(cancel.x, bw + 16);
  const Rect line = rectOf(dialog->separator());
  EXPECT_EQ(line.x, 1);
  EXPECT_EQ(line.y, form.height - bh - 18);
  EXPECT_EQ(line.height, 2);
  EXPECT_EQ(line.width, form.width - 4) << "the line spans the form from the first show";
  const Rect text = rectOf(field);
  EXPECT_LE(text.y + text.height, line.y) << "the content stays above the separator";
  EXPECT_EQ(text.x + text.width, form.width - 4) << "the field reaches the right edge from the first show";
  delete dialog;
}

TEST_F(FormDialogs, AWidenedDialogKeepsCancelCentredAndHelpAtTheRight) {
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  dialog->manage();
  const RECT before = onScreen(dialog->dialogWindow());
  // The size is that of the whole window with its frame, so it is derived from the screen
  // rectangle and not from the client area. The odd 201 brings the rounding of the centring into
  // play.
  wintest::resizeWindow(dialog->dialogWindow(), before.right - before.left + 201, before.bottom - before.top + 40);
  drain();
  const RECT c = client(dialog->dialogWindow());
  const int bw = dialog->buttonWidth(), bh = dialog->buttonHeight();
  const Rect form = rectOf(dialog->form());
  EXPECT_EQ(form.width, c.right - 4);
  EXPECT_EQ(form.height, c.bottom - 4);
  const int row = form.height - 8 - bh;
  // Both halves are cut to whole pixels before the subtraction: a form 401 wide with buttons of 75
  // puts Cancel at 200 - 37 = 163.
  EXPECT_EQ(rectOf(dialog->cancelButton()), (Rect{(c.right - 4) / 2 - bw / 2, row, bw, bh}));
  EXPECT_EQ(rectOf(dialog->helpButton()), (Rect{form.width - 8 - bw, row, bw, bh}));
  EXPECT_EQ(rectOf(dialog->okButton()), (Rect{8, row, bw, bh}));
  // 4 pixels on the left and 4 on the right, from the attachments in withField.
  EXPECT_EQ(rectOf(field).width, form.width - 8) << "the field follows the form's width";
  EXPECT_EQ(rectOf(dialog->separator()).width, form.width - 4);
  delete dialog;
}

TEST_F(FormDialogs, TheDialogIsCentredOverItsParentAndKeptOnTheScreen) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    int x, y;
  };
  // A place well inside the screen, one by the bottom right corner and one off the top left, so
  // that the centring and the limits at both ends are covered.
  for (const Case& at : {Case{100, 80}, Case{sw - 120, sh - 60}, Case{-500, -400}}) {
    SetWindowPos(top_->getHWnd(), nullptr, at.x, at.y, 600, 400, SWP_NOZORDER);
    LineText* field = nullptr;
    FormDialog* dialog = withField(&field);
    dialog->manage();
    const RECT r = onScreen(dialog->dialogWindow());
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Half of the parent's full size is measured from its client origin, so the frame and caption
    // shift the centre a little.
    POINT centre{600 / 2 - w / 2, 400 / 2 - h / 2};
    ClientToScreen(top_->getHWnd(), &centre);
    // The limit at 0 is applied last and wins over the one at the right. Leaving out the frame, a
    // parent at -500 and a dialog 300 wide give -500 + 300 - 150 = -350, which becomes 0.
    EXPECT_EQ(r.left, std::max(0, std::min(static_cast<int>(centre.x), sw - w))) << at.x;
    EXPECT_EQ(r.top, std::max(0, std::min(static_cast<int>(centre.y), sh - h))) << at.y;
    EXPECT_LE(r.right, sw);
    EXPECT_LE(r.bottom, sh);
    delete dialog;
  }
}

// Centred over a short window, or placed above its client area, a dialog covered the window's menu
// bar, which nothing could then uncover without a window manager.
TEST_F(FormDialogs, ADialogLeavesItsParentsMenuBarUncovered) {
  struct Case {
    const char* name;
    bool bar, placedAt;
  };
  for (const Case& c : {Case{"centred", true, false}, Case{"placed at", true, true},
                        Case{"centred, no menu bar", false, false}}) {
    SCOPED_TRACE(c.name);
    CppTopLevel owner("owner");
    if (c.bar) {
      auto* bar = new MenuBar(&owner, "MenuBar", 1);
      bar->addPulldown(new PulldownMenu(bar, "File", String()), String("File"));
    }
    owner.show();
    // Only 100 high, so a dialog centred over it starts above the client area unless the menu bar
    // holds it down.
    SetWindowPos(owner.getHWnd(), nullptr, 100, 80, 600, 100, SWP_NOZORDER);
    LineText* field = nullptr;
    FormDialog* dialog = withField(&field, &owner);
    // The -30 asks for a place above the client area, right over the bar.
    if (c.placedAt)
      dialog->popupDialogAt(10, -30, 2);
    else
      dialog->manage();
    // The client area begins under the menu bar, so its top is the highest line the dialog may
    // reach when there is a bar.
    POINT clientTop{0, 0};
    ClientToScreen(owner.getHWnd(), &clientTop);
    const RECT r = onScreen(dialog->dialogWindow());
    if (c.bar)
      EXPECT_EQ(r.top, clientTop.y) << "just below the bar";
    else
      EXPECT_LT(r.top, clientTop.y) << "centred over the short window";
    // The owner is local to this round, so the dialog has to be deleted before the round ends.
    delete dialog;
  }
}

TEST_F(FormDialogs, GrabKindsDecideWhetherTheParentIsDisabled) {
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  CppTopLevel other("other window");
  other.show();
  // GW_HWNDNEXT steps to the next window further back, so lower is found if it lies behind upper.
  const auto above = [](HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w == lower) return true;
    return false;
  };
  for (int grab : {0, 1, 2}) {
    // Shown anew in each round, since the popdown of the round before has raised the parent above
    // it.
    other.show();
    dialog->popupDialog(grab);
    EXPECT_TRUE(IsWindowVisible(dialog->dialogWindow())) << grab;
    // Kinds 0 and 1 disable the parent, 2 leaves it usable. The popdown gets the same kind and has
    // to leave the parent enabled in all three cases.
    EXPECT_EQ(IsWindowEnabled(top_->getHWnd()) != 0, grab == 2) << grab;
    dialog->popdownDialog(grab);
    EXPECT_FALSE(IsWindowVisible(dialog->dialogWindow())) << grab;
    EXPECT_TRUE(IsWindowEnabled(top_->getHWnd())) << grab;
    EXPECT_TRUE(above(top_->getHWnd(), other.getHWnd())) << "the parent's shell is raised; " << grab;
  }
  // Placed in the parent's client coordinates, and pulled back onto the screen.
  POINT expected{30, 20};
  ClientToScreen(top_->getHWnd(), &expected);
  dialog->popupDialogAt(30, 20, 2);
  EXPECT_EQ(onScreen(dialog->dialogWindow()).left, expected.x);
  EXPECT_EQ(onScreen(dialog->dialogWindow()).top, expected.y);
  dialog->popdownDialog(2);
  // Far beyond the screen on both axes, so the dialog ends up flush with the right and bottom
  // edges.
  dialog->popupDialogAt(100000, 100000, 2);
  const RECT r = onScreen(dialog->dialogWindow());
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  dialog->popdownDialog(2);
  delete dialog;
}

TEST_F(FormDialogs, TheFocusedPushButtonBecomesTheDefault) {
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  CppCommand* other = new CppCommand(dialog, "Other", 1);
  const auto isDefault = [](CppCommand* b) {
    // The button kind shares the style word with other flags, so it is masked out before the
    // comparison.
    return (GetWindowLongA(b->getHWnd(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  struct Case {
    CppWidget* focused;
    CppCommand* expectedDefault;
    bool okDefault;
  };
  for (const Case& c : {Case{dialog->cancelButton(), dialog->cancelButton(), false},
                        Case{dialog->helpButton(), dialog->helpButton(), false},
                        Case{dialog->okButton(), dialog->okButton(), true}, Case{other, other, false},
                        Case{field, dialog->okButton(), true}}) {
    // Clears the result of the round before, so that a default found below was set by this focus
    // change.
    for (CppCommand* b : {dialog->okButton(), dialog->cancelButton(), dialog->helpButton(), other}) b->setDefault(0);
    // A push button takes the default for itself, even one outside the button row; the text field
    // gives it back to Ok.
    dialog->form()->focusChild(c.focused);
    EXPECT_TRUE(isDefault(c.expectedDefault)) << c.focused->getName();
    EXPECT_EQ(isDefault(dialog->okButton()), c.okDefault) << c.focused->getName();
  }
  delete dialog;
}

// A widget whose handle is a native menu, as the menu widgets register themselves.
class MenuWidget : public CppWidget {
 public:
  MenuWidget() : CppWidget(nullptr, "menu", 0) {
    // The menu handle is kept in the window handle's place, and menu() casts it back. It must be
    // set before the items are added and the menu is registered.
    setHWnd(reinterpret_cast<HWND>(CreatePopupMenu()));
    // One id on each side of 100, the limit the test below checks.
    AppendMenuA(menu(), MF_STRING, 5, "&Five");
    AppendMenuA(menu(), MF_STRING, 150, "&Many");
    registerMenu();
  }
  ~MenuWidget() override {
    // Unregistered while the handle is still valid, then destroyed, then cleared, so that the base
    // class does not find a handle to a dead menu.
    unregisterMenu();
    DestroyMenu(menu());
    setHWnd(nullptr);
  }
  HMENU menu() const { return reinterpret_cast<HMENU>(getHWnd()); }
};

TEST_F(FormDialogs, MenuChoicesInTheDialogReachTheirMenuWidget) {
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  dialog->popupDialog(2);
  MenuWidget menu;
  // The callback captures nothing, so its list has to be static, and it is emptied in case the
  // test runs more than once.
  static std::vector<long> chosen;
  chosen.clear();
  menu.addCallback(WinWmMenuSelect, [](Cback& cb) {
    chosen.push_back(static_cast<long>(*QOR_CAST(CallData, cb.callData())));
    return 0;
  }, nil);
  const POINT at = wintest::screenPoint(dialog->dialogWindow(), 10, 10);
  for (int position : {0, 1}) {
    // TrackPopupMenu runs a loop of its own until something is chosen, so the keys must be queued
    // beforehand. The first Down selects the first item; position 1 takes two.
    wintest::whenIdle({[position] {
      for (int i = 0; i <= position; ++i) wintest::pressKey(VK_DOWN);
      wintest::pressKey(VK_RETURN);
    }});
    TrackPopupMenu(menu.menu(), 0, at.x, at.y, 0, dialog->dialogWindow(), nullptr);
    // The choice is posted as a message and reaches the widget only when the queue is handled.
    drain();
  }
  EXPECT_EQ(chosen, std::vector<long>{5}) << "items from 100 on are not menu-widget items";
  dialog->popdownDialog(2);
  delete dialog;
}

TEST_F(FormDialogs, AMenuBarSitsOnTheDialogWindowAndReportsItsChoices) {
  LineText* field = nullptr;
  FormDialog* dialog = withField(&field);
  MenuBar* bar = new MenuBar(dialog, "bar", 0);
  PulldownMenu* file = new PulldownMenu(bar, "File", String());
  bar->addPulldown(file, String("&File"));
  file->addButton(String("&Open"));
  // The part after the bar names the accelerator, which is pressed further down.
  file->addButton(String("&Close | Ctrl+W"));
  static std::vector<int> picked;
  picked.clear();
  file->addCallback(MenuPressed, [](Cback& cb) {
    picked.push_back(static_cast<MotifMenu*>(cb.owner())->selectedIndex());
    return 0;
  }, nil);
  // Kept in a variable because the test still asks about the menu after the dialog and its bar are
  // deleted.
  const HMENU barMenu = reinterpret_cast<HMENU>(bar->getHWnd());
  EXPECT_EQ(GetMenu(dialog->dialogWindow()), barMenu);
  dialog->popupDialog(2);
  drain();

  const POINT title = wintest::menuItemPoint(barMenu, 0);
  wintest::moveMouseOnScreen(title);
  wintest::mouseButtonOnScreen(title, wintest::Button::Left, true);
  wintest::mouseButtonOnScreen(title, wintest::Button::Left, false);
  // The item can be clicked only once the pulldown is open, so its position is looked up and used
  // when the program is idle with the menu showing.
  wintest::whenIdle({[file] {
    const POINT item = wintest::menuItemPoint(reinterpret_cast<HMENU>(file->getHWnd()), 1);
    wintest::moveMouseOnScreen(item);
    wintest::mouseButtonOnScreen(item, wintest::Button::Left, true);
    wintest::mouseButtonOnScreen(item, wintest::Button::Left, false);
  }});
  drain();
  // The accelerator has to work while a child of the dialog holds the focus.
  field->setFocus();
  wintest::pressKey('W', wintest::kCtrl);
  drain();
  // Both ways pick Close, whose index is 1 counting from 0.
  EXPECT_EQ(picked, (std::vector<int>{1, 1})) << "by mouse, then by the accelerator";

  dialog->popdownDialog(2);
  delete dialog;
  EXPECT_FALSE(IsMenu(barMenu)) << "the bar goes with the dialog";
}

TEST_F(FormDialogs, TitleClassAndCleanUp) {
  // Taken before the dialog exists, to compare with the count after its deletion.
  const int windows = wintest::liveWindowCount();
  FormDialog* dialog = new FormDialog(top_, "Named", 1);
  // The third argument, 1 here, makes a dialog that cannot be resized, so its window has no sizing
  // border.
  EXPECT_FALSE(GetWindowLongA(dialog->dialogWindow(), GWL_STYLE) & WS_THICKFRAME);
  // The dialog has two windows: the outer one belongs to the dialog itself, while getHWnd gives
  // the form's, which maps to the form.
  EXPECT_EQ(widgetOfHwnd(dialog->dialogWindow()), dialog);
  EXPECT_EQ(widgetOfHwnd(dialog->getHWnd()), dialog->form());
  dialog->setTitle(String("Print Parameters"));
  char caption[64] = "";
  GetWindowTextA(dialog->dialogWindow(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Print Parameters");
  EXPECT_STREQ(dialog->getTitle().chars(), "Print Parameters");
  new LineText(dialog, "field", 1);
  dialog->createButtons(1);
  EXPECT_EQ(dialog->form()->size(), 5u) << "the field, three buttons and the separator";
  // The field was made before the buttons and so comes first among the children.
  EXPECT_EQ(dialog->child(0)->getName(), std::string("field"));
  delete dialog;
  EXPECT_EQ(wintest::liveWindowCount(), windows);
  EXPECT_EQ(raisedCode([] { delete class_FormDialog.create(); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt
