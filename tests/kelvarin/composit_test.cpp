// CppComposite and CppPrimitive: keyboard traversal, deletion order and control font sizes.
#include <vector>

#include "kelvarin_fixture.h"
#include "zun/str.h"

namespace kt {
namespace {

// Fixture giving each test its own shown shell. Shift is released before the shell is deleted, so
// a test that ends with the key down does not pass that state on to the next.
class Composite : public ::testing::Test {
 protected:
  void SetUp() override { top_->show(); }
  void TearDown() override {
    shift(false);
    delete top_;
  }
  // Shift as the loop saw it last.
  void shift(bool down) {
    // Sends a key event only on a change of state, so rows with equal `shifted` values add no
    // repeated key-down or stray key-up.
    if (down == shifted_) return;
    if (down) {
      wintest::keyDown(VK_SHIFT);
    } else {
      wintest::keyUp(VK_SHIFT);
    }
    drain();
    shifted_ = down;
  }
  bool shifted_ = false;
  CppTopLevel* top_ = new CppTopLevel("composite tests");
};

// A composite alone in its shell: a, b and c, of which b does not take the focus.
TEST_F(Composite, TraversalSkipsChildrenWithoutFocus) {
  Box* box = new Box(top_, "box");
  Pane* a = new Pane(box, "a");
  new Pane(box, "b", 40, 20, 0);
  Pane* c = new Pane(box, "c");
  struct Case {
    Pane* from;
    int key;
    bool shifted, keyUp;
    Pane* focused;
    int consumed;
  };
  // Tab from a passes over b to c, and from c wraps round to a; Shift+Tab and Up from a wrap
  // backwards to c. With keyUp false the same Tab answers 0 and the focus stays on a.
  for (const Case& k : {Case{a, VK_TAB, false, true, c, 1}, Case{c, VK_TAB, false, true, a, 1},
                        Case{a, VK_TAB, true, true, c, 1}, Case{a, VK_TAB, false, false, a, 0},
                        Case{c, VK_HOME, false, true, a, 1}, Case{a, VK_END, false, true, c, 1},
                        Case{a, VK_RIGHT, false, true, c, 1}, Case{a, VK_UP, false, true, c, 1},
                        Case{c, 'X', false, true, c, 0}}) {
    // Each row sets its own start, so it does not depend on where the row before left the focus.
    k.from->setFocus();
    shift(k.shifted);
    EXPECT_EQ(k.from->forwardKeyToParent(k.key, k.keyUp), k.consumed) << k.key;
    EXPECT_EQ(GetFocus(), k.focused->getHWnd()) << k.key << " from " << k.from->getName();
  }
}

TEST_F(Composite, TabInANestedCompositeMovesToTheOuterOnesNextChild) {
  Box* outer = new Box(top_, "outer");
  Box* inner = new Box(outer, "inner");
  // As the only child of inner, a has no sibling there to receive the Tab.
  Pane* a = new Pane(inner, "a");
  Pane* b = new Pane(outer, "b");
  a->setFocus();
  EXPECT_EQ(a->forwardKeyToParent(VK_TAB, 1), 1);
  EXPECT_EQ(GetFocus(), b->getHWnd());
}

// Counts its deletions and checks that its parent's window still exists when it goes.
class Watched : public Pane {
 public:
  Watched(CppWidget* parent, std::vector<const char*>& log) : Pane(parent, "watched"), log_(log) {}
  ~Watched() override {
    log_.push_back(IsWindow(getParent()->getHWnd()) ? "child before parent" : "child after parent");
  }

 private:
  std::vector<const char*>& log_;
};

TEST_F(Composite, DeletingACompositeDeletesEachChildOnceBeforeItsOwnWindow) {
  std::vector<const char*> log;
  Box* box = new Box(top_, "box");
  new Watched(box, log);
  new Watched(box, log);
  const int windows = wintest::liveWindowCount();
  // Deleted inside the test because the children write to the local log, which is gone by the time
  // TearDown deletes the shell.
  delete box;
  EXPECT_EQ(log, (std::vector<const char*>{"child before parent", "child before parent"}));
  // The three windows are the box and its two children.
  EXPECT_EQ(wintest::liveWindowCount(), windows - 3);
  EXPECT_EQ(top_->size(), 0u);
}

TEST_F(Composite, FontHeightsFollowTheMenuBarHeightAndTheStep) {
  const int menuHeight = GetSystemMetrics(SM_CYMENU);
  wintest::setSystemMetric(SM_CYMENU, 7);
  EXPECT_EQ(fontHeightForStep(0), 7);
  EXPECT_EQ(fontHeightForStep(2), 5);
  // Plain subtraction fits step 2 (7 - 2 = 5) but would give 3 here.
  EXPECT_EQ(fontHeightForStep(4), 4);
  Pane* pane = new Pane(top_, "pane");
  pane->setLargeFont(0);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(pane->getHWnd(), WM_GETFONT, 0, 0));
  LOGFONTA described{};
  ASSERT_TRUE(GetObjectA(font, sizeof described, &described));
  EXPECT_EQ(described.lfHeight, 7);
  pane->deleteFont();
  // A zero answer means the control is back on the system font and no longer refers to the deleted
  // one.
  EXPECT_EQ(SendMessageA(pane->getHWnd(), WM_GETFONT, 0, 0), 0);
  wintest::setSystemMetric(SM_CYMENU, menuHeight);
}

}  // namespace
}  // namespace kt
