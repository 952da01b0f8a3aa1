// Menu tracking as the toolkit relies on it: WM_MENUSELECT for the chosen item, then its posted
// WM_COMMAND, by mouse, by keyboard and through TrackPopupMenu; the bar in the frame; the system menu.
#include <gtest/gtest.h>

#include "tests/platform/wm_test_support.h"

namespace {

using wmtest::seen;

// One shape for the three messages compared here, so that a whole sequence can be checked with a
// single vector comparison. The menu is null except for a WM_MENUSELECT that names one. For
// WM_MENUSELECT the id is the item's command, or its position when the item opens a submenu.
struct Event {
  UINT message;
  UINT id;
  HMENU menu;
  bool operator==(const Event& o) const { return message == o.message && id == o.id && menu == o.menu; }
};

// Lets a failed comparison print message names and handle values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << wmtest::nameOf(e.message) << "(" << e.id << ", " << platform::handleValue(e.menu) << ")";
}

// WM_MENUSELECT (item, menu), WM_COMMAND (id) and chosen WM_SYSCOMMANDs, in order.
std::vector<Event> menuEvents(HWND window) {
  std::vector<Event> out;
  for (const wmtest::Seen& s : seen()) {
    // The log holds messages for other windows too, such as child controls; without this filter
    // they would mix into the sequence.
    if (s.window != window) continue;
    if (s.message == WM_MENUSELECT)
      out.push_back(Event{s.message, LOWORD(s.wParam), reinterpret_cast<HMENU>(s.lParam)});
    if (s.message == WM_COMMAND) out.push_back(Event{s.message, LOWORD(s.wParam), nullptr});
    // The low four bits of a WM_SYSCOMMAND's wParam are used by the system and must be masked off
    // before comparing. SC_KEYMENU and SC_MOUSEMENU only start the tracking, so they are not
    // choices and stay out of the list.
    if (s.message == WM_SYSCOMMAND && (s.wParam & 0xFFF0) != SC_KEYMENU && (s.wParam & 0xFFF0) != SC_MOUSEMENU)
      out.push_back(Event{s.message, static_cast<UINT>(s.wParam & 0xFFF0), nullptr});
  }
  return out;
}

// The command chosen: the last WM_COMMAND; and the item the last WM_MENUSELECT with a menu named.
UINT lastCommand(HWND window) {
  // Stays 0 when no command arrived, which the tests read as "nothing chosen"; this works because
  // no selectable item in these menus has the id 0.
  UINT id = 0;
  for (const Event& e : menuEvents(window))
    if (e.message == WM_COMMAND) id = e.id;
  return id;
}

// Moves the pointer first, so the press and the release both happen with it already at the given
// point.
void clickOnScreen(POINT p, wintest::Button button = wintest::Button::Left) {
  wintest::moveMouseOnScreen(p);
  wintest::mouseButtonOnScreen(p, button, true);
  wintest::mouseButtonOnScreen(p, button, false);
}

// Gives each test a shown, focused window with a bar of File (Open, separator, Exit, Gray), Edit
// (Copy, More with Deep inside) and the plain item Help. The tests address items by these
// positions and ids, so a change here shifts the expectations below.
class MenuTracking : public wmtest::WindowManagerTest {
 public:
  void SetUp() override {
    WindowManagerTest::SetUp();
    bar = CreateMenu();
    file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1, "&Open\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, 2, "E&xit");
    AppendMenuA(file, MF_STRING | MF_GRAYED, 3, "&Gray");
    edit = CreatePopupMenu();
    more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, 5, "&Deep");
    AppendMenuA(edit, MF_STRING, 4, "&Copy");
    AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    AppendMenuA(bar, MF_STRING, 99, "&Help");
    top = wmtest::topLevel("menus");
    SetMenu(top, bar);
    ShowWindow(top, SW_SHOW);
    SetFocus(top);
    wintest::runUntilIdle();
    // Creating and showing the window logs messages of its own. They are cleared only after the
    // loop has run dry, so that each test's events start with its own input.
    seen().clear();
  }

  void TearDown() override {
    // Checked after each test: however the tracking ended, it must have closed its popup windows
    // and given up the mouse capture.
    EXPECT_TRUE(wintest::openMenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    WindowManagerTest::TearDown();
  }

  // Public because the keyboard cases name these menus through pointers to members, formed outside
  // the class.
  HMENU bar, file, edit, more;
  HWND top;
};

TEST_F(MenuTracking, MouseChoiceSelectsThenPostsTheCommand) {
  clickOnScreen(wintest::menuItemPoint(bar, 0));
  // The steps given to whenIdle run from inside the loop, one each time it runs out of work. The
  // popup exists only once the title's press has been handled, so the click on its item has to
  // wait for such a step.
  wintest::whenIdle({[&] {
    EXPECT_EQ(wintest::openMenuWindows().size(), 1u);
    EXPECT_EQ(wintest::highlightedMenuItem(bar), 0);
    clickOnScreen(wintest::menuItemPoint(file, 0));
  }});
  wintest::runUntilIdle();
  // A title with a submenu is reported by position, File being 0, while Open is reported by its
  // command 1. The command is posted, so it comes after the select that tells of the closing.
  const std::vector<Event> expected{{WM_MENUSELECT, 0, bar},      // the File title (its position)
                                    {WM_MENUSELECT, 1, file},     // Open, highlighted by the press
                                    {WM_MENUSELECT, 0, nullptr},  // the menu closed
                                    {WM_COMMAND, 1, nullptr}};
  EXPECT_EQ(menuEvents(top), expected);
  EXPECT_EQ(wintest::highlightedMenuItem(bar), -1);
}

TEST_F(MenuTracking, ClickingThePlainHelpItemOnTheBarChoosesIt) {
  clickOnScreen(wintest::menuItemPoint(bar, 2));
  wintest::runUntilIdle();
  // Help has no submenu, so its select carries the command 99 and not its position 2, and no popup
  // stands between the click and the choice.
  const std::vector<Event> expected{{WM_MENUSELECT, 99, bar}, {WM_MENUSELECT, 0, nullptr}, {WM_COMMAND, 99, nullptr}};
  EXPECT_EQ(menuEvents(top), expected);
}

TEST_F(MenuTracking, GrayedItemsSeparatorsAndClicksOutsideChooseNothing) {
  clickOnScreen(wintest::menuItemPoint(bar, 0));
  wintest::whenIdle({[&] { clickOnScreen(wintest::menuItemPoint(file, 3)); },
                     [&] { clickOnScreen(wintest::menuItemPoint(file, 1)); },
                     [&] {
                       // Reached after the clicks on the grayed item and on the separator: neither
                       // may have closed the popup. Only the third click, in the window's client
                       // area, does.
                       EXPECT_EQ(wintest::openMenuWindows().size(), 1u);
                       clickOnScreen(wintest::screenPoint(top, 150, 120));
                     }});
  wintest::runUntilIdle();
  EXPECT_EQ(lastCommand(top), 0u);
  // The press outside closed the menu and went nowhere else.
  EXPECT_TRUE(wmtest::messages(top, {WM_LBUTTONDOWN}).empty());
}

TEST_F(MenuTracking, HoveringACascadeOpensItAndItsItemCanBeChosen) {
  clickOnScreen(wintest::menuItemPoint(bar, 1));
  wintest::whenIdle({[&] { wintest::moveMouseOnScreen(wintest::menuItemPoint(edit, 1)); },
                     [&] {
                       // Two popups are open after mere hovering: Edit's pulldown and the cascade
                       // beside it.
                       EXPECT_EQ(wintest::openMenuWindows().size(), 2u);
                       clickOnScreen(wintest::menuItemPoint(more, 0));
                     }});
  wintest::runUntilIdle();
  const std::vector<Event> events = menuEvents(top);
  // Guards the index below, where size() - 3 would wrap around on a shorter list. The last three
  // events are the select of Deep, the closing select and the command, so the chosen item is third
  // from the end.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3], (Event{WM_MENUSELECT, 5, more}));
  EXPECT_EQ(events.back(), (Event{WM_COMMAND, 5, nullptr}));
}

TEST_F(MenuTracking, AfterEscapeAClickOnAnyTitleOpensItsMenu) {
  // Escape closes the popup but leaves the bar lit; moving onto another title lights it without
  // opening, so the press that follows must open it.
  clickOnScreen(wintest::menuItemPoint(bar, 0));
  wintest::whenIdle({[&] { wintest::pressKey(VK_ESCAPE); },
                     [&] {
                       EXPECT_TRUE(wintest::openMenuWindows().empty());
                       clickOnScreen(wintest::menuItemPoint(bar, 1));
                     },
                     [&] {
                       // The press on Edit's title opened its pulldown although the bar was
                       // already lit. Copy, with command 4, can then be chosen from it.
                       EXPECT_EQ(wintest::openMenuWindows().size(), 1u);
                       clickOnScreen(wintest::menuItemPoint(edit, 0));
                     }});
  wintest::runUntilIdle();
  EXPECT_EQ(lastCommand(top), 4u);
}

// Near the screen's bottom the File pulldown was pushed up over its title: the release of the
// click on the title landed on an item and ran it.
TEST_F(MenuTracking, ATitleClickNearTheScreensBottomOpensItsPulldownAboveAndChoosesNothing) {
  // Leaves 60 pixels of screen from the window's top edge down, so there is no room for the
  // pulldown below its title. Only the position changes; the zero size is ignored because of
  // SWP_NOSIZE.
  SetWindowPos(top, nullptr, 100, GetSystemMetrics(SM_CYSCREEN) - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  wintest::runUntilIdle();
  const POINT title = wintest::menuItemPoint(bar, 0);
  clickOnScreen(title);
  // Set inside the idle step. A failed ASSERT there leaves only the lambda, and a step that never
  // ran would fail nothing, so the test checks the flag afterwards.
  bool open = false;
  wintest::whenIdle({[&] {
    ASSERT_EQ(wintest::openMenuWindows().size(), 1u);
    open = true;
    RECT popup;
    GetWindowRect(wintest::openMenuWindows().at(0), &popup);
    // Half a bar line above the title's point is the title's upper edge; the popup must end there
    // or higher and so not cover the title.
    EXPECT_LE(popup.bottom, title.y - GetSystemMetrics(SM_CYMENU) / 2);
    clickOnScreen(wintest::menuItemPoint(file, 0));
  }});
  wintest::runUntilIdle();
  EXPECT_TRUE(open);
  EXPECT_EQ(lastCommand(top), 1u);
}

// A pulldown too tall for either side of its title has to lie over it; the release of the press
// on the title is still the title's.
TEST_F(MenuTracking, TheReleaseOfATitlePressNeverRunsAnItemLyingOverTheTitle) {
  const HMENU tall = CreatePopupMenu();
  // Sixty items, ids 100 to 159, make a pulldown that is taller than the half screen left on
  // either side of the title.
  for (UINT id = 100; id < 160; ++id) AppendMenuA(tall, MF_STRING, id, "Item");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tall), "&Tall");
  // A bar changed after the window was shown is not redrawn by itself; DrawMenuBar brings the new
  // title into the frame.
  DrawMenuBar(top);
  SetWindowPos(top, nullptr, 100, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  wintest::runUntilIdle();
  const POINT title = wintest::menuItemPoint(bar, 3);
  clickOnScreen(title);
  wintest::whenIdle({[&] {
    ASSERT_EQ(wintest::openMenuWindows().size(), 1u);
    RECT popup;
    GetWindowRect(wintest::openMenuWindows().at(0), &popup);
    // Confirms the situation under test: the popup does lie over the point where the button was
    // released. The check for command 0 would prove little otherwise.
    EXPECT_TRUE(PtInRect(&popup, title));
    EXPECT_EQ(lastCommand(top), 0u);
    // The first Escape closes the popup, the second leaves the bar and ends the tracking.
    wintest::pressKey(VK_ESCAPE);
    wintest::pressKey(VK_ESCAPE);
  }});
  wintest::runUntilIdle();
  EXPECT_EQ(lastCommand(top), 0u);
}

// With the pulldown closed by Escape the title stays lit and the tracking goes on; the click the
// user then made on a button was taken for the one that ends the tracking, and lost.
TEST_F(MenuTracking, AClickAfterEscapeReachesTheButtonUnderThePointer) {
  // For a child window the menu parameter carries the control id, here 42, which comes back in the
  // low word of its WM_COMMAND.
  const HWND button = CreateWindowExA(0, "button", "Step", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 60, 80, 24,
                                      top, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(42)), nullptr, nullptr);
  struct Case {
    const char* name;
    int escapes;
  };
  for (const Case& c : {Case{"one Escape: the title stays lit", 1}, Case{"two Escapes: the bar is left", 2}}) {
    SCOPED_TRACE(c.name);
    wintest::advanceClock(1000);  // no double click with the case before
    seen().clear();
    // Records whether the click was made from the idle step, so that the code after the loop can
    // tell if it still has to make it.
    bool clicked = false;
    const auto clickButton = [&] {
      EXPECT_TRUE(wintest::openMenuWindows().empty());
      clickOnScreen(wintest::screenPoint(button, 10, 10));
      clicked = true;
    };
    clickOnScreen(wintest::menuItemPoint(bar, 0));
    // Escapes and click are separate steps, so the loop handles the Escapes before the button is
    // pressed.
    wintest::whenIdle({[&] {
                         for (int i = 0; i < c.escapes; ++i) wintest::pressKey(VK_ESCAPE);
                       },
                       clickButton});
    wintest::runUntilIdle();
    // Left by the second Escape, the tracking is over before the next idle step.
    wintest::whenIdle({});
    // With one Escape the click is made by the idle step while the tracking still goes on. If that
    // step did not run, the click is made here, so each case clicks exactly once.
    if (!clicked) clickButton();
    wintest::runUntilIdle();
    int clicks = 0;
    for (const wmtest::Seen& s : seen())
      if (s.window == top && s.message == WM_COMMAND && LOWORD(s.wParam) == 42 && HIWORD(s.wParam) == BN_CLICKED)
        ++clicks;
    // Exactly one BN_CLICKED: the click is neither swallowed by the end of the tracking nor
    // delivered twice.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wintest::highlightedMenuItem(bar), -1);
  }
}

// Keys are pairs of key code and modifiers. A command of 0 means that nothing may be chosen, and
// the menu is then not looked at. The menu is a pointer to member because the cases are built
// before SetUp has created any handle. The name becomes part of the test's name, so it must be
// unique and free of spaces.
struct KeyCase {
  const char* name;
  std::vector<std::pair<BYTE, unsigned>> keys;
  UINT command;
  HMENU MenuTracking::*menu;  // where the chosen item's WM_MENUSELECT names it
};

class MenuKeyboard : public MenuTracking, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeyboard, KeysChooseWithTheSameSelectThenCommandPair) {
  const KeyCase& c = GetParam();
  for (const auto& key : c.keys) wintest::pressKey(key.first, key.second);
  wintest::runUntilIdle();
  const std::vector<Event> events = menuEvents(top);
  ASSERT_FALSE(events.empty());
  // A choice ends with its command, a cancelled tracking with the closing select that has no menu.
  const Event last = c.command ? Event{WM_COMMAND, c.command, nullptr} : Event{WM_MENUSELECT, 0, nullptr};
  EXPECT_EQ(events.back(), last);
  if (c.command != 0) {
    // The last select with a menu names the chosen item, as the toolkit remembers it.
    Event lastSelect{};
    // The closing select comes after the one for the chosen item but has a null menu, so it is
    // passed over; without that check it would be the one remembered.
    for (const Event& e : events)
      if (e.message == WM_MENUSELECT && e.menu) lastSelect = e;
    // Resolves the member pointer against this test's fixture, giving the handle that SetUp made.
    EXPECT_EQ(lastSelect, (Event{WM_MENUSELECT, c.command, this->*c.menu}));
  } else {
    EXPECT_EQ(lastCommand(top), 0u);
  }
}

// Short name for the Alt modifier, to keep the key lists below readable.
const auto A = wintest::kAlt;
// Alt or F10 lights File, and the first Down opens it on Open. A second Down skips the separator
// and reaches Exit, command 2. In the cascade case Right goes to Edit, two Downs reach More, and
// Right opens it on Deep, command 5. Left from File wraps around to Help, 99. Up reaches the
// grayed item at the bottom, where Enter does nothing, so two Escapes are still needed to get out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeyboard,
    ::testing::Values(
        KeyCase{"AltDownEnter", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 1, &MenuTracking::file},
        KeyCase{"F10ArrowsSkipTheSeparator", {{VK_F10, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 2,
                &MenuTracking::file},
        KeyCase{"AltMnemonicThenItemMnemonic", {{'F', A}, {'X', 0}}, 2, &MenuTracking::file},
        KeyCase{"RightToEditThenIntoTheCascade",
                {{VK_MENU, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}, 5,
                &MenuTracking::more},
        KeyCase{"LeftWrapsToHelp", {{VK_MENU, 0}, {VK_LEFT, 0}, {VK_RETURN, 0}}, 99, &MenuTracking::bar},
        KeyCase{"AltMnemonicOfAPlainBarItem", {{'H', A}}, 99, &MenuTracking::bar},
        KeyCase{"GrayedItemIgnoredThenEscapes",
                {{'F', A}, {VK_UP, 0}, {VK_RETURN, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, 0, &MenuTracking::file},
        KeyCase{"AltAgainCloses", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_MENU, 0}}, 0, &MenuTracking::file}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTracking, TheBarLivesInTheFrameAndShowsItsHighlight) {
  RECT client;
  GetClientRect(top, &client);
  RECT outer{0, 0, 300, 200};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
  // AdjustWindowRect with a menu tells how much a 200 high client area grows by: caption, borders
  // and one bar line. The window itself is 200 high, so the client area must be shorter by just
  // that amount.
  EXPECT_EQ(client.bottom, 200 - (outer.bottom - outer.top - 200));
  // A window too narrow for the bar's items wraps it onto more lines.
  const int before = client.bottom;
  SetWindowPos(top, nullptr, 0, 0, 90, 200, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(top, &client);
  // Each further bar line takes its height from the client area, so at least one SM_CYMENU must be
  // gone at a width of 90.
  EXPECT_LE(client.bottom, before - GetSystemMetrics(SM_CYMENU));
  // Back to the first size, so that the bar is on one line again before its pixels are read.
  SetWindowPos(top, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  wintest::runUntilIdle();

  wintest::pressKey(VK_MENU);
  wintest::whenIdle({[&] {
    const POINT p = wintest::menuItemPoint(bar, 0);
    EXPECT_EQ(wintest::screenPixel(p.x - 10, p.y), GetSysColor(COLOR_HIGHLIGHT));
    wintest::pressKey(VK_DOWN);
  },
                     [&] {
                       const HWND popup = wintest::openMenuWindows().at(0);
                       EXPECT_EQ(wintest::pixel(popup, 2, 2), GetSysColor(COLOR_HIGHLIGHT));
                       // One item height down lies the row after Open, which is not highlighted
                       // and must show the plain menu colour.
                       EXPECT_EQ(wintest::pixel(popup, 2, GetSystemMetrics(SM_CYMENU) + 1), GetSysColor(COLOR_MENU));
                       wintest::pressKey(VK_ESCAPE);
                       wintest::pressKey(VK_ESCAPE);
                     }});
  wintest::runUntilIdle();
  const POINT p = wintest::menuItemPoint(bar, 0);
  EXPECT_EQ(wintest::screenPixel(p.x - 10, p.y), GetSysColor(COLOR_MENU));
}

TEST_F(MenuTracking, PopupChoiceIsDispatchedBeforeAnEarlierArmedTimer) {
  // Collects ids in the order of dispatch; 1000 stands for the timer and is no item's id.
  std::vector<UINT> order;
  wmtest::react(top, WM_COMMAND, [&](HWND, UINT, WPARAM w, LPARAM, LRESULT*) {
    order.push_back(LOWORD(w));
    return true;
  });
  wmtest::react(top, WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    order.push_back(1000);
    // Stops the timer at its first tick, so that it adds a single entry.
    KillTimer(top, 1);
    return true;
  });
  wmtest::react(top, WM_RBUTTONDOWN, [&](HWND w, UINT, WPARAM, LPARAM lParam, LRESULT*) {
    SetTimer(w, 1, 200, nullptr);
    // The message carries client coordinates, while TrackPopupMenu expects screen coordinates.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(w, &p);
    // Does not return until the menu is closed, so the rest of the input is handled by a loop
    // inside this handler. The timer was armed before that and must still come after the posted
    // command.
    EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, w, nullptr));
    return true;
  });
  const POINT at = wintest::screenPoint(top, 40, 40);
  wintest::moveMouseOnScreen(at);
  wintest::mouseButtonOnScreen(at, wintest::Button::Right, true);
  wintest::mouseButtonOnScreen(at, wintest::Button::Right, false);
  // The right button may choose here because of TPM_RIGHTBUTTON. Position 2 is Exit, whose command
  // is also 2.
  wintest::whenIdle({[&] { clickOnScreen(wintest::menuItemPoint(file, 2), wintest::Button::Right); }});
  // Runs past the timer's 200, so both the command and the tick have had their turn.
  wintest::runFor(300);
  EXPECT_EQ(order, (std::vector<UINT>{2, 1000}));
  EXPECT_EQ((Event{WM_MENUSELECT, 2, file}), menuEvents(top).at(0));
}

TEST_F(MenuTracking, TrackPopupMenuWithoutChoiceOrWithTheWrongButton) {
  const POINT at = wintest::screenPoint(top, 40, 40);
  // Without TPM_RIGHTBUTTON a right click on an item dismisses the menu.
  wintest::whenIdle({[&] { clickOnScreen(wintest::menuItemPoint(file, 0), wintest::Button::Right); }});
  // The idle step has to be set up before this call, which returns only once the menu is gone.
  // Without TPM_RETURNCMD the answer tells that the tracking worked, not that something was
  // chosen, so it is true for a dismissed menu as well.
  EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN, at.x, at.y, 0, top, nullptr));
  wintest::whenIdle({[&] { wintest::pressKey(VK_ESCAPE); }});
  EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN, at.x, at.y, 0, top, nullptr));
  wintest::runUntilIdle();
  EXPECT_EQ(lastCommand(top), 0u);
  // TPM_RETURNCMD answers the choice and posts nothing.
  wintest::whenIdle({[&] { wintest::pressKey(VK_DOWN); wintest::pressKey(VK_RETURN); }});
  // Down highlights Open and Enter takes it, so the answer is its command id 1 and not a mere
  // TRUE.
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, at.x, at.y, 0, top, nullptr), 1);
  wintest::runUntilIdle();
  EXPECT_EQ(lastCommand(top), 0u);
  // A handle that names no menu fails at once; no idle step is needed to close anything.
  EXPECT_FALSE(TrackPopupMenu(platform::handleOf<HMENU>(0x4242), 0, at.x, at.y, 0, top, nullptr));
}

TEST_F(MenuTracking, SystemMenuCloseSendsScClose) {
  wintest::pressKey(VK_SPACE, wintest::kAlt);
  // Alt+Space opens the system menu, and c is the mnemonic of its Close item.
  wintest::whenIdle({[&] { wintest::typeText("c"); }});
  wintest::runUntilIdle();
  // SC_CLOSE goes on to destroy the window. The event log can still be searched afterwards, since
  // it only compares the handle's value.
  EXPECT_FALSE(IsWindow(top));
  const std::vector<Event> events = menuEvents(top);
  EXPECT_EQ(events.back(), (Event{WM_SYSCOMMAND, SC_CLOSE, nullptr}));
  // Four matches the menus made by SetUp: bar, file, edit and more.
  EXPECT_EQ(wintest::liveMenuCount(), 4);  // the system menu went with the tracking
}

}  // namespace
