// CppList: stored items, the horizontal extent, selection, callbacks and keys, geometry.
#include "kelvarin/list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kelvarin/text.h"
#include "kelvarin_fixture.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace kt {
namespace {

// Another name for the vector recordReason fills, so clearing events empties the shared record
// itself.
std::vector<std::string>& events = firedReasons();

using Events = std::vector<std::string>;

class List : public ::testing::Test {
 protected:
  void SetUp() override {
    top_->show();
    box_ = new Box(top_, "box", 400, 300);
    events.clear();
  }
  void TearDown() override { delete top_; }
  CppList* make(int scrollBars, int extended = 0) {
    CppList* list = new CppList(box_, "list", 0, scrollBars, extended);
    // Fixes the row height, on which the tests' click positions and expected heights rest: row i
    // starts at y = 16 * i.
    SendMessageA(list->getHWnd(), LB_SETITEMHEIGHT, 0, 16);
    for (const Symbol* s : {&ListCback, &ListDoubleClick}) list->addCallback(*s, recordReason, nil);
    return list;
  }
  // Reads the text from the control rather than from the list's stored items, so a test can check
  // that the two agree. LB_GETTEXT takes no buffer size: items read here must stay under 256
  // characters.
  static std::string shown(CppList* list, int index) {
    char text[256] = "";
    SendMessageA(list->getHWnd(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static int controlExtent(CppList* list) {
    return static_cast<int>(SendMessageA(list->getHWnd(), LB_GETHORIZONTALEXTENT, 0, 0));
  }
  CppTopLevel* top_ = new CppTopLevel("list tests");
  Box* box_ = nullptr;
};

TEST_F(List, ItemsAreStoredAndShownWithoutTrailingBlanks) {
  CppList* list = make(0);
  list->addItem("two \t ");
  list->addFirst("one");
  // Position 2 equals the current size, which is allowed and appends.
  list->insertItem(2, "three\t");
  // Only trailing blanks are cut; the leading one must survive.
  list->addLast(" four");
  ASSERT_EQ(list->size(), 4u);
  const char* expected[] = {"one", "two", "three", " four"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(list->itemAt(i)->chars(), expected[i]);
    EXPECT_EQ(shown(list, i), expected[i]);
  }
  EXPECT_EQ(list->indexOf(String("three")), 2);
  list->removeItem(String("two"));
  list->removeFirst();
  list->removeLast();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(shown(list, 0), "three");
  EXPECT_EQ(SendMessageA(list->getHWnd(), LB_GETCOUNT, 0, 0), 1);
}

TEST_F(List, RefillingFromACollectionUsesEachElementsText) {
  CppList* list = make(1);
  list->addItem("old");
  list->select(0);
  OrderedCltn items(4);
  items.add(new String("alpha  "));
  items.add(new Integer(42));
  list->setItems(items, 0, 0);
  // The elements go before the checks, so the list must have taken their text and not rely on the
  // objects.
  items.deleteContents();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(shown(list, 0), "alpha");
  EXPECT_EQ(shown(list, 1), "42");
  EXPECT_EQ(list->selectedIndex(), 0);
}

// Only a list with scroll bars tells the control its extent.
TEST_F(List, TheExtentFollowsTheWidestItem) {
  for (int scrollBars : {0, 1}) {
    CppList* list = make(scrollBars);
    list->addItem("short");
    const int narrow = list->horizontalExtent();
    list->addItem("a much longer item");
    const int wide = list->horizontalExtent();
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(controlExtent(list), scrollBars ? wide : 0);
    list->addItem("mid length");
    EXPECT_EQ(list->horizontalExtent(), wide);
    // The widest goes: the next addition measures everything again.
    list->removeItemAt(1);
    list->addItem("s");
    // A list holding only the widest remaining item supplies the expected extent, so no pixel
    // width of the font is written into the test.
    CppList* reference = make(0);
    reference->addItem("mid length");
    EXPECT_EQ(list->horizontalExtent(), reference->horizontalExtent());
    EXPECT_EQ(controlExtent(list), scrollBars ? reference->horizontalExtent() : 0);
    delete reference;
    delete list;
  }
}

TEST_F(List, ClicksAndEnterReportSelectionAndDoubleClicks) {
  CppList* list = make(0);
  const char* items[] = {"a", "b", "c"};
  list->setItems(items, 3, 0, 0);
  // y = 24 is the middle of the second row, which covers 16 to 31, so "b" is hit.
  wintest::click(list->getHWnd(), 10, 16 + 8);
  drain();
  EXPECT_EQ(events, Events{"ListCback"});
  EXPECT_EQ(list->selectedIndex(), 1);
  EXPECT_STREQ(list->selectedItem().chars(), "b");
  events.clear();
  wintest::doubleClick(list->getHWnd(), 10, 32 + 8);
  drain();
  // Counted rather than compared whole, since the clicks may report a selection as well.
  EXPECT_EQ(std::count(events.begin(), events.end(), "ListDoubleClick"), 1);
  EXPECT_EQ(list->selectedIndex(), 2);
  events.clear();
  list->setFocus();
  drain();
  wintest::pressKey(VK_RETURN);
  drain();
  EXPECT_EQ(events, Events{"ListDoubleClick"});
}

int rewriteEnter(Cback& cb) {
  Integer* key = static_cast<Integer*>(cb.callData());
  // The order of the two tests matters: the other way round, Space would become Enter and then at
  // once 0.
  if (key->value() == VK_RETURN) key->value(0);
  if (key->value() == VK_SPACE) key->value(VK_RETURN);
  return 0;
}

TEST_F(List, KeyboardPressDecidesWhatTheEnterTestSees) {
  CppList* list = make(0);
  list->addItem("a");
  list->addCallback(KeyboardPress, rewriteEnter, nil);
  list->setFocus();
  drain();
  wintest::pressKey(VK_RETURN);
  wintest::pressKey(VK_SPACE);
  drain();
  // One event from two keys: the real Enter was turned into 0 and reports nothing, the Space was
  // turned into Enter and reports the double click.
  EXPECT_EQ(events, Events{"ListDoubleClick"});
}

// At file scope because the handler is a plain function; set to null after the delete, which also
// tells the test that the handler ran.
CppList* doomed = nullptr;
int deleteTheList(Cback&) {
  delete doomed;
  doomed = nullptr;
  return 0;
}

TEST_F(List, AKeyboardPressThatDeletesTheListEndsTheEnterTest) {
  doomed = make(0);
  doomed->addCallback(KeyboardPress, deleteTheList, nil);
  doomed->setFocus();
  drain();
  wintest::pressKey(VK_RETURN);
  drain();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(box_->size(), 0u);
  EXPECT_EQ(events, Events{});
}

TEST_F(List, ShiftTabGoesToTheComposite) {
  // Made before the list, so it comes before it in the tab order and Shift+Tab lands on it.
  Pane* before = new Pane(box_, "before");
  CppList* list = make(0);
  list->setFocus();
  drain();
  wintest::pressKey(VK_TAB, wintest::kShift);
  drain();
  EXPECT_EQ(GetFocus(), before->getHWnd());
}

TEST_F(List, SelectionOperations) {
  CppList* list = make(0);
  const char* items[] = {"a", "b", "c"};
  list->setItems(items, 3, 0, 0);
  EXPECT_EQ(list->selectItem(String("c")), 2);
  EXPECT_EQ(SendMessageA(list->getHWnd(), LB_GETCURSEL, 0, 0), 2);
  // Text that is not found answers -1 and leaves the earlier selection in place.
  EXPECT_EQ(list->selectItem(String("z")), -1);
  EXPECT_EQ(list->selectedIndex(), 2);
  // Without extended selection the collection stays empty even though an item is selected.
  EXPECT_EQ(list->selectedIndices().size(), 0u);
  list->deselectAll();
  EXPECT_EQ(SendMessageA(list->getHWnd(), LB_GETCURSEL, 0, 0), LB_ERR);
  // The list answers 0 where the control says LB_ERR, so 0 alone does not tell a selected first
  // item from no selection.
  EXPECT_EQ(list->selectedIndex(), 0);
  list->select(2);
  list->removeItemAt(2);
  EXPECT_EQ(list->selectedIndex(), 0);

  CppList* extended = make(0, 1);
  extended->setItems(items, 3, 0, 0);
  SendMessageA(extended->getHWnd(), LB_SETSEL, TRUE, 0);
  SendMessageA(extended->getHWnd(), LB_SETSEL, TRUE, 2);
  EXPECT_EQ(extended->selectedCount(), 2);
  OrderedCltn chosen = extended->selectedIndices();
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(static_cast<Integer*>(chosen[0])->value(), 0);
  EXPECT_EQ(static_cast<Integer*>(chosen[1])->value(), 2);
  // The collection comes with Integer objects that the caller has to delete.
  chosen.deleteContents();
}

TEST_F(List, GeometryFollowsTheItemHeight) {
  CppList* list = make(0);
  for (int i = 0; i < 10; ++i) list->addItem(String("item"));
  list->resize(160, 100);
  // 100 / 16 = 6.25, and only whole rows count.
  EXPECT_EQ(list->visibleItemCount(), 6);
  struct Case {
    int maxItems, height;
  };
  // The height is one row more than the items fitted: (3 + 1) * 16 = 64. Zero stands for all ten
  // items and 20 is capped at them, both giving (10 + 1) * 16 = 176.
  for (const Case& c : {Case{3, 64}, Case{0, 176}, Case{20, 176}}) {
    list->fitToItems(c.maxItems);
    EXPECT_EQ(list->height(), c.height) << c.maxItems;
  }
}

TEST_F(List, TabColumnsWidenTabbedItems) {
  CppList* list = make(0);
  list->addItem("a\tb");
  const int defaultStop = list->horizontalExtent();
  list->setTabColumns(20);
  // The item is removed and added again so that it is measured with the new tab stops.
  list->clear();
  list->addItem("a\tb");
  EXPECT_GT(list->horizontalExtent(), defaultStop);
}

TEST_F(List, OutOfRangeIndicesFailTheirAssertions) {
  CppList* list = make(0);
  list->addItem("a");
  // With one item, positions 0 and 1 may be inserted at, but only index 0 can be removed.
  EXPECT_EQ(raisedCode([&] { list->insertItem(2, "x"); }), ASSERTFLD);
  EXPECT_EQ(raisedCode([&] { list->removeItemAt(1); }), ASSERTFLD);
  EXPECT_EQ(raisedCode([&] { list->removeItem(String("z")); }), ASSERTFLD);
  // Succeeds and leaves the list empty, which shows that the refused calls changed nothing; the
  // same call on the empty list then fails.
  list->removeLast();
  EXPECT_EQ(raisedCode([&] { list->removeLast(); }), ASSERTFLD);
  EXPECT_EQ(list->size(), 0u);
}

TEST(ListClass, TheCreatorIsRefused) { EXPECT_EQ(raisedCode([] { delete class_CppList.create(); }), ILLEGALMETHOD); }

}  // namespace
}  // namespace kt
