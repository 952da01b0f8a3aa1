// ListDialog: choosing an entry in a modal run, the events it relays, filling and the class.
#include "kelvarin/listdial.h"

#include <functional>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin_fixture.h"
#include "zun/error.h"
#include "zun/orderedc.h"

namespace kt {
namespace {

using Events = std::vector<std::string>;

// Every test gets its own top level with a ListDialog as its child. SetUp registers the same
// recorder for three reasons, so a test can compare firedReasons() with the exact sequence of
// events that its clicks or keys set off.
class ListDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    top_->show();
    drain();
    dialog_ = new ListDialog(top_, "Choose");
    // Rows of a fixed 16 pixels make click positions computable whatever the font: entry n has its
    // middle at y = n * 16 + 8.
    SendMessageA(dialog_->list()->getHWnd(), LB_SETITEMHEIGHT, 0, 16);
    for (const Symbol* s : {&ListCback, &OkButtonPressed, &CancelButtonPressed})
      dialog_->addCallback(*s, recordReason, nil);
  }
  void TearDown() override {
    // Only the top level is deleted here, since dialog_ may already be gone: the test of a
    // deleting receiver leaves it dangling.
    delete top_;
    EXPECT_EQ(err_.text(), "") << "nothing on the error stream, from building the dialog on";
  }

  // The Strings are freed as soon as setItems returns, so whatever a test reads back afterwards
  // must not depend on them.
  void fill(const std::vector<const char*>& texts) {
    OrderedCltn items;
    for (const char* t : texts) items.add(new String(t));
    dialog_->setItems(items);
    items.deleteContents();
  }

  // Declared before top_ so that the capture is in place when the top level is built; TearDown
  // reads it after the deletion, which covers that as well.
  ErrCapture err_;
  CppTopLevel* top_ = new CppTopLevel("list dialog tests");
  ListDialog* dialog_ = nullptr;
};

// The cases share one dialog and must run in this order, because the selection carries over: the
// double click picks gamma, Enter confirms it, and Down moves on to delta before Escape.
// Cancelling gives 0 but leaves delta selected.
TEST_F(ListDialogs, ADoubleClickOrEnterChoosesAndEndsTheRunAsOk) {
  fill({"alpha", "beta", "gamma", "delta"});
  dialog_->setVisibleItems(4);
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    int result;
    const char* chosen;
    Events fired;
  };
  // The double click lands at y = 2 * 16 + 8 = 40, inside the third row (32 to 47). It is expected
  // to fire ListCback twice before the Ok.
  const std::vector<Case> cases{
      {"double click", [](HWND list) { wintest::doubleClick(list, 10, 2 * 16 + 8); }, 1, "gamma",
       {"ListCback", "ListCback", "OkButtonPressed"}},
      {"Enter", [](HWND) { wintest::pressKey(VK_RETURN); }, 1, "gamma", {"ListCback", "OkButtonPressed"}},
      {"Down and Escape", [](HWND) { wintest::pressKey(VK_DOWN), wintest::pressKey(VK_ESCAPE); }, 0, "delta",
       {"ListCback", "CancelButtonPressed"}},
  };
  for (const Case& c : cases) {
    firedReasons().clear();
    // runModal() blocks, so the input is handed over beforehand and runs once the modal loop is
    // idle. The list takes the focus first, or the keys would go elsewhere.
    wintest::whenIdle({[&] {
      dialog_->list()->setFocus();
      c.act(dialog_->list()->getHWnd());
    }});
    EXPECT_EQ(dialog_->runModal(), c.result) << c.what;
    EXPECT_STREQ(dialog_->selectedItem().chars(), c.chosen) << c.what;
    EXPECT_EQ(firedReasons(), c.fired) << c.what;
    EXPECT_FALSE(IsWindowVisible(dialog_->dialogWindow())) << c.what;
  }
}

TEST_F(ListDialogs, FillingSelectsTheFirstEntryAndSizeCountsEntries) {
  fill({});
  EXPECT_EQ(dialog_->size(), 0u);
  // An empty list has no entry to select, which the native list box reports as LB_ERR.
  EXPECT_EQ(SendMessageA(dialog_->list()->getHWnd(), LB_GETCURSEL, 0, 0), LB_ERR);
  fill({"one", "two", "three"});
  EXPECT_EQ(dialog_->size(), 3u);
  EXPECT_EQ(dialog_->selectedIndex(), 0);
  EXPECT_STREQ(dialog_->selectedItem().chars(), "one");
  // zero, one, two, three loses its last entry, so the size is 3 again with "zero" in front.
  dialog_->addFirst("zero");
  dialog_->removeLast();
  EXPECT_EQ(dialog_->size(), 3u);
  EXPECT_STREQ(dialog_->itemAt(0)->chars(), "zero");
  // The list fills the form above the button row from the first show on, 4 pixels in from its
  // edges: a resize to the same size moves nothing.
  dialog_->manage();
  const Rect list = rectOf(dialog_->list());
  EXPECT_EQ(list.x, 4);
  EXPECT_EQ(list.y, 4);
  EXPECT_EQ(list.x + list.width, rectOf(dialog_->form()).width - 4);
  EXPECT_LE(list.y + list.height, rectOf(dialog_->okButton()).y);
  RECT window{};
  GetWindowRect(dialog_->dialogWindow(), &window);
  // One pixel larger and then back gives two real size changes; asking for the present size
  // outright might not lay anything out.
  wintest::resizeWindow(dialog_->dialogWindow(), window.right - window.left + 1, window.bottom - window.top + 1);
  drain();
  wintest::resizeWindow(dialog_->dialogWindow(), window.right - window.left, window.bottom - window.top);
  drain();
  EXPECT_EQ(rectOf(dialog_->list()), list);
}

// Deletes the dialog while it is still firing the callback, so nothing may use the owner after the
// delete.
int deleteTheDialog(Cback& cb) {
  firedReasons().push_back("deleted");
  delete cb.owner();
  return 0;
}

// The recorder from SetUp was registered earlier and runs first, hence "ListCback" before
// "deleted". The click at y = 8 hits the first row, and the rest of the double click must find no
// dialog to report to.
TEST_F(ListDialogs, AReceiverDeletingTheDialogOnListCbackEndsTheDoubleClick) {
  fill({"alpha", "beta"});
  dialog_->popupDialog(2);
  drain();
  dialog_->addCallback(ListCback, deleteTheDialog, nil);
  // Cleared after the dialog is up, so that only events of the double click count.
  firedReasons().clear();
  wintest::doubleClick(dialog_->list()->getHWnd(), 10, 8);
  drain();
  EXPECT_EQ(firedReasons(), (Events{"ListCback", "deleted"})) << "no Ok from a deleted dialog";
}

// The class object cannot make a ListDialog: create() raises the error, so the delete is never
// reached.
TEST(ListDialogClass, TheCreatorIsRefused) {
  EXPECT_EQ(raisedCode([] { delete class_ListDialog.create(); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt
