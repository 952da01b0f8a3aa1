// Menu objects: the queries the toolkit asserts on, item changes, and the pure layout helpers.
#include <gtest/gtest.h>

#include <string>

#include "platform/menu/menu.h"
#include "platform/menu/menu_geometry.h"
#include "platform/testing.h"

namespace {

// Resets the layer both before and after each test, because the tests share its state: one leaves
// its menus undestroyed while another expects liveMenuCount() to come down to 0.
class MenuModel : public ::testing::Test {
 protected:
  void SetUp() override { wintest::resetLayer(); }
  void TearDown() override { wintest::resetLayer(); }
};

// A pulldown as the toolkit builds it: a disabled title, a separator, items, a cascade.
HMENU pulldown(HMENU* cascade) {
  // The three items are appended first and the two inserts then push them down, so the final order
  // is 0 Title, 1 separator, 2 Open, 3 Save, 4 More. The caller gets both handles, but once
  // attached the cascade belongs to the tree: destroying the pulldown destroys it too.
  const HMENU m = CreatePopupMenu();
  *cascade = CreatePopupMenu();
  AppendMenuA(*cascade, MF_STRING, 7, "Deep");
  AppendMenuA(m, MF_STRING, 1, "&Open\tCtrl+O");
  AppendMenuA(m, MF_STRING, 2, "&Save");
  // With MF_POPUP the id argument carries the submenu's handle, hence the cast. Such an item has
  // no command id, and GetMenuItemID answers -1 for it.
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(*cascade), "&More");
  InsertMenuA(m, 0, MF_BYPOSITION | MF_STRING | MF_DISABLED, 0, "Title");
  InsertMenuA(m, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  return m;
}

TEST_F(MenuModel, QueriesAnswerWhatTheToolkitAssertsOn) {
  HMENU cascade;
  const HMENU m = pulldown(&cascade);
  // Save is grayed before the table is read, so its row expects MF_GRAYED. The EnableMenuItem
  // check further down relies on this too, as it expects the earlier state back.
  EnableMenuItem(m, 3, MF_BYPOSITION | MF_GRAYED);
  ASSERT_EQ(GetMenuItemCount(m), 5);
  // One row per position, with the answer expected from each query. The cascade holds one item, so
  // its state is MF_POPUP with a 1 in the second byte: 0x10 | 0x100 = 0x110.
  struct Row {
    int position;
    UINT id;
    UINT state;
    const char* text;
  } rows[] = {
      {0, 0, MF_DISABLED, "Title"},  // disabled but not grayed
      {1, 0, MF_SEPARATOR, ""},
      {2, 1, 0, "&Open\tCtrl+O"},
      {3, 2, MF_GRAYED, "&Save"},
      {4, static_cast<UINT>(-1), MF_POPUP | (1u << 8), "&More"},  // the submenu's count in bits 8-15
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.position);
    EXPECT_EQ(GetMenuItemID(m, r.position), r.id);
    EXPECT_EQ(GetMenuState(m, static_cast<UINT>(r.position), MF_BYPOSITION), r.state);
    char buffer[100];
    // The answer is the text's length without its terminator, counting the ampersand and the tab:
    // "&Open\tCtrl+O" gives 12, and the separator gives 0 with an empty string.
    EXPECT_EQ(GetMenuStringA(m, static_cast<UINT>(r.position), buffer, 100, MF_BYPOSITION),
              static_cast<int>(std::string(r.text).size()));
    EXPECT_STREQ(buffer, r.text);
  }
  EXPECT_EQ(GetSubMenu(m, 4), cascade);
  EXPECT_EQ(GetSubMenu(m, 2), nullptr);
  // Past the end everything is "grayed" for the toolkit: all bits set.
  EXPECT_EQ(GetMenuState(m, 5, MF_BYPOSITION), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuItemID(m, 5), static_cast<UINT>(-1));
  // A handle that names no menu answers -1, which keeps it apart from an empty menu's 0.
  EXPECT_EQ(GetMenuItemCount(platform::handleOf<HMENU>(0x4242)), -1);
  // By command, the search reaches into submenus.
  EXPECT_EQ(GetMenuState(m, 7, MF_BYCOMMAND), 0u);
  // Both EnableMenuItem and CheckMenuItem answer the state the item had before the call, here the
  // gray set above; a position that does not exist answers -1.
  EXPECT_EQ(EnableMenuItem(m, 3, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 9, MF_BYPOSITION | MF_ENABLED), -1);
  // MF_UNCHECKED is the earlier state, not the result of the call; the new check mark shows only
  // in the GetMenuState that follows.
  EXPECT_EQ(CheckMenuItem(m, 1, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
}

TEST_F(MenuModel, GetMenuStringCutsAtTheBufferAndAnswersTheLengthWithoutOne) {
  const HMENU m = CreatePopupMenu();
  const std::string longText(150, 'x');
  AppendMenuA(m, MF_STRING, 1, longText.c_str());
  char buffer[100];
  // The size counts the terminator, so a buffer of 100 takes 99 of the 150 characters and the
  // answer is the number copied.
  EXPECT_EQ(GetMenuStringA(m, 0, buffer, 100, MF_BYPOSITION), 99);
  EXPECT_EQ(std::string(buffer), longText.substr(0, 99));
  // With no buffer nothing is copied and the full length comes back, so a caller can ask for the
  // size first.
  EXPECT_EQ(GetMenuStringA(m, 0, nullptr, 0, MF_BYPOSITION), 150);
  DestroyMenu(m);
}

TEST_F(MenuModel, BarPulldownsGoBeforeHelpAndDetachWithoutBeingDestroyed) {
  const HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 99, "Help");
  HMENU cascade;
  const HMENU file = pulldown(&cascade);
  const HMENU edit = CreatePopupMenu();
  // By command, the new item goes in front of the one with that id. Both inserts name Help's 99,
  // so Edit lands between File and Help: File 0, Edit 1, Help 2.
  ASSERT_TRUE(InsertMenuA(bar, 99, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
  ASSERT_TRUE(InsertMenuA(bar, 99, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit"));
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(bar, 1), edit);
  EXPECT_EQ(GetMenuItemID(bar, 2), 99u);
  // No item has command 42, so there is nothing to insert before; the call fails and does not
  // append instead.
  EXPECT_FALSE(InsertMenuA(bar, 42, MF_BYCOMMAND | MF_STRING, 5, "nowhere"));

  // Detaching walks from the last position: RemoveMenu keeps the submenu alive.
  ASSERT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  // Had position 0 gone first, Edit would have moved down to 0 and position 1 would have been
  // Help.
  ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(file));
  EXPECT_TRUE(IsMenu(edit));
  EXPECT_EQ(GetMenuItemCount(bar), 1);

  // ModifyMenuA and DeleteMenu destroy a replaced submenu; DestroyMenu destroys the tree.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  // Edit was appended behind Help, so it is item 1 here. Unlike RemoveMenu, replacing the item
  // ends its submenu's life.
  ASSERT_TRUE(ModifyMenuA(bar, 1, MF_BYPOSITION | MF_STRING, 12, "Plain"));
  EXPECT_FALSE(IsMenu(edit));
  EXPECT_EQ(GetMenuItemID(bar, 1), 12u);
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  // The cascade sits two levels down, under File, so its handle going dead shows that the
  // destruction is recursive. With Edit already gone, no menu may be left alive.
  ASSERT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(cascade));
  EXPECT_EQ(wintest::liveMenuCount(), 0);
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST(MenuGeometry, BarItemsWrapToANewLineWhenTheyPassTheWidth) {
  // Arguments are the item widths, the bar's width and the height of one line. The first two items
  // end at 90; the 30 wide one would end at 120 and starts the second line, and the 200 wide one
  // starts the third, hence a bar height of 60. A bar without items still keeps one line of 20.
  const auto items = platform::layoutBar({40, 50, 30, 200}, 100, 20);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].left, 40);
  EXPECT_EQ(items[2].top, 20);  // 40 + 50 + 30 > 100
  EXPECT_EQ(items[2].left, 0);
  EXPECT_EQ(items[3].top, 40);  // wider than the bar: a line of its own
  EXPECT_EQ(platform::barHeightOf(items, 20), 60);
  EXPECT_EQ(platform::barHeightOf({}, 20), 20);
}

TEST(MenuGeometry, PopupItemsStackWithThinSeparatorsAndAreFoundByPoint) {
  // Each item is given as separator flag, label width and accelerator width. The widest label (50)
  // places the accelerator column for all items, and the widest accelerator (20) sets the popup's
  // width.
  const auto l = platform::layoutPopup({{false, 30, 0}, {true, 0, 0}, {false, 50, 20}}, 18);
  EXPECT_EQ(l.height, 18 + platform::kSeparatorHeight + 18);
  EXPECT_EQ(l.acceleratorLeft, platform::kCheckColumn + 50 + platform::kAcceleratorGap);
  EXPECT_EQ(l.width, l.acceleratorLeft + 20 + platform::kArrowColumn);
  EXPECT_EQ(platform::itemAt(l.items, POINT{5, 0}), 0);
  // An item's top edge is its own and its bottom edge belongs to the next: y 17 is still item 0, y
  // 18 is the separator. Separators are reported like other items, so a caller must check for them
  // itself. The popup's right and bottom edges lie outside, giving -1.
  EXPECT_EQ(platform::itemAt(l.items, POINT{5, 18}), 1);
  EXPECT_EQ(platform::itemAt(l.items, POINT{5, 18 + platform::kSeparatorHeight}), 2);
  EXPECT_EQ(platform::itemAt(l.items, POINT{5, l.height}), -1);
  EXPECT_EQ(platform::itemAt(l.items, POINT{l.width, 3}), -1);
}

TEST(MenuGeometry, NextSelectableSkipsAndWraps) {
  const std::vector<bool> s{false, true, false, true};
  // A start of -1 means nothing is selected yet: forward then finds the first selectable item (1),
  // backward the last (3). From 3 forward the search wraps past the unselectable 0 to 1; with
  // nothing selectable it ends with -1.
  struct Row {
    int from, step, expected;
  } rows[] = {{-1, 1, 1}, {-1, -1, 3}, {1, 1, 3}, {3, 1, 1}, {1, -1, 3}};
  for (const Row& r : rows) EXPECT_EQ(platform::nextSelectable(s, r.from, r.step), r.expected) << r.from << r.step;
  EXPECT_EQ(platform::nextSelectable({false, false}, -1, 1), -1);
}

// A pulldown that did not fit below its title was pushed up over the title, so the release of the
// press that opened it landed on an item and chose it.
TEST(MenuGeometry, APopupStaysOnTheScreenAndClearOfWhatItOpensFrom) {
  const RECT title{100, 900, 160, 919};
  const RECT noHeight{100, 300, 100, 300};
  // The screen is 1024 by 1000. Flipping up gives 900 - 200 = 700, since 919 + 200 passes the
  // bottom; a height of 950 fits on neither side and is pushed to 1000 - 950 = 50. Sideways, 900 -
  // 120 = 780 is the flip, and 1024 - 1010 = 14 the push when the left side has no room.
  struct Row {
    const char* name;
    POINT at;
    int width, height;
    RECT exclude;
    POINT expected;
  } rows[] = {
      {"fits below its title", {100, 919}, 120, 60, title, {100, 919}},
      {"flipped above its title", {100, 919}, 120, 200, title, {100, 700}},
      {"too tall for either side: on the screen", {100, 919}, 120, 950, title, {100, 50}},
      {"flipped left of its title", {950, 919}, 120, 60, RECT{900, 900, 960, 919}, {780, 919}},
      {"too wide to flip: against the right edge", {40, 919}, 1010, 60, RECT{0, 900, 40, 919}, {14, 919}},
      {"without a height to keep clear: moved up", {100, 300}, 120, 800, noHeight, {100, 200}},
      {"never above or left of the screen", {-20, -5}, 120, 60, RECT{-20, -5, -20, -5}, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const POINT p = platform::placePopup(r.at, r.width, r.height, r.exclude, 1024, 1000);
    EXPECT_EQ(p.x, r.expected.x);
    EXPECT_EQ(p.y, r.expected.y);
  }
}

TEST(MenuText, LabelAcceleratorAndMnemonic) {
  // The label keeps its ampersands and ends at the tab; what follows the tab is the accelerator.
  // The mnemonic comes back in lower case. A doubled ampersand is a literal one, so "R&&D &x"
  // answers x and not d, and an ampersand at the very end marks nothing and answers 0.
  struct Row {
    const char* text;
    const char* label;
    const char* accelerator;
    char mnemonic;
  } rows[] = {
      {"&Open\tCtrl+O", "&Open", "Ctrl+O", 'o'}, {"Save &As", "Save &As", "", 'a'},
      {"R&&D &x", "R&&D &x", "", 'x'},           {"plain", "plain", "", 0},
      {"end&", "end&", "", 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(platform::labelOf(r.text), r.label);
    EXPECT_EQ(platform::acceleratorOf(r.text), r.accelerator);
    EXPECT_EQ(platform::mnemonicOf(r.text), r.mnemonic) << r.text;
  }
}

}  // namespace
