// CppShell and CppTopLevel: accelerators, menu choices, layout around the first child, drops.
#include <string>
#include <vector>

#include "kelvarin/form.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pulldown.h"
#include "kelvarin_fixture.h"
#include "platform/message/trace.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/qorexcep.h"
#include "zun/symbol.h"
#include "zun/orderedc.h"
#include "zun/point.h"
#include "zun/str.h"

namespace kt {
namespace {

// Records the item numbers that reach it as "WinWmMenuSelect".
class MenuStandIn : public Pane {
 public:
  // The widget listens to itself, so a choice sent to it by an accelerator is noted without a real
  // menu.
  explicit MenuStandIn(CppWidget* parent) : Pane(parent, "menu") { addCallback(WinWmMenuSelect, chosen, nil); }
  std::vector<int> items;

 private:
  // A static function has no object of its own; owner() is the widget the callback was added to.
  // The item number is the long held in the call data.
  static int chosen(Cback& cb) {
    static_cast<MenuStandIn*>(cb.owner())->items.push_back(static_cast<int>(static_cast<long>(*static_cast<CallData*>(cb.callData()))));
    return 0;
  }
};

class TopLevel : public ::testing::Test {
 protected:
  // The field takes the focus so that keys which are not accelerators have a window to go to.
  void SetUp() override {
    top_->show();
    menu = new MenuStandIn(top_);
    field = new Pane(top_, "field");
    field->setFocus();
  }
  // Both child widgets go with the top level; no test deletes them.
  void TearDown() override { delete top_; }
  // The key messages dispatched to the field while the keys were pressed, modifiers left out.
  std::vector<UINT> keysReachingField(const std::function<void()>& press) {
    // Tracing starts before the keys are pressed and ends after the queue is drained, so the trace
    // covers just these keys.
    wintest::traceMessages(true);
    press();
    drain();
    std::vector<UINT> seen;
    for (const platform::TracedMessage& m : wintest::takeTrace()) {
      // Pressing Ctrl for a shortcut sends key messages of its own to the focused window. Those
      // are not part of the accelerator and would spoil the checks for an empty list.
      const bool modifier = m.wParam == VK_CONTROL || m.wParam == VK_SHIFT || m.wParam == VK_MENU;
      const bool key = (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR) && !modifier;
      // Only dispatched messages count: an accelerator's key is still taken from the queue, but
      // must not be passed on to the window.
      if (m.event == platform::MessageEvent::Dispatched && m.window == field->getHWnd() && key)
        seen.push_back(m.message);
    }
    wintest::traceMessages(false);
    return seen;
  }
  CppTopLevel* top_ = new CppTopLevel("top level tests");
  MenuStandIn* menu = nullptr;
  Pane* field = nullptr;
};

TEST_F(TopLevel, AcceleratorKeysNeverReachTheirWindow) {
  // The arguments are the widget to tell, the key, its modifier (0 for none) and the item number
  // reported.
  top_->registerAccelerator(menu, 'P', VK_CONTROL, 7);
  top_->registerAccelerator(menu, VK_F2, 0, 8);
  EXPECT_TRUE(keysReachingField([] { wintest::pressKey('P', wintest::kCtrl); }).empty());
  EXPECT_TRUE(keysReachingField([] { wintest::pressKey(VK_F2); }).empty());
  EXPECT_EQ(menu->items, (std::vector<int>{7, 8})) << "each fired once, on the press";
  // An ordinary key shows that the empty lists above come from the accelerators and not from a
  // trace that sees nothing.
  EXPECT_EQ(keysReachingField([] { wintest::pressKey('Q'); }),
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

// The loop can also be run by fetching a message and dispatching it in separate calls. The release
// of F2 must be swallowed there as well, not only the press.
TEST_F(TopLevel, AStepInTwoHalvesKeepsTheAcceleratorRule) {
  top_->registerAccelerator(menu, VK_F2, 0, 8);
  const std::vector<UINT> seen = keysReachingField([] {
    wintest::pressKey(VK_F2);
    wintest::pressKey('Q');
    // Peeking without removing leaves the message for getNewMessage and ends the loop once the
    // queue is empty. The drain in keysReachingField then has no key left to handle.
    MSG peeked{};
    while (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) dispatchAndDelete(getNewMessage());
  });
  EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP})) << "only Q reaches the window";
  EXPECT_EQ(menu->items, (std::vector<int>{8}));
}

TEST_F(TopLevel, OnlyTheFirstModifierCounts) {
  top_->registerAccelerator(menu, 'P', VK_CONTROL, 1);
  top_->registerAccelerator(menu, 'K', VK_SHIFT, 2);
  // An additional modifier does not prevent a match: Ctrl+Shift+P fires the Ctrl accelerator and
  // Shift+Alt+K the Shift one. Alt+K alone matches neither, so the list ends at two items.
  wintest::pressKey('P', wintest::kCtrl | wintest::kShift);
  wintest::pressKey('K', wintest::kShift | wintest::kAlt);
  wintest::pressKey('K', wintest::kAlt);
  drain();
  EXPECT_EQ(menu->items, (std::vector<int>{1, 2}));
}

TEST_F(TopLevel, DuplicateAcceleratorIsReportedAndTheFirstStays) {
  // The returned object stands for the registration and is what removeAccelerator takes; nil means
  // the registration was refused.
  Object* first = top_->registerAccelerator(menu, 'P', VK_CONTROL, 1);
  EXPECT_NE(first, nil);
  ErrCapture err;
  EXPECT_EQ(top_->registerAccelerator(menu, 'P', VK_CONTROL, 2), nil);
  EXPECT_EQ(err.text(), "Duplicate accelerator CTRL+P\n");
  // With the first one gone, Ctrl+P fires nothing at all. That also shows that the refused second
  // registration, item 2, was not kept in reserve.
  top_->removeAccelerator(first);
  wintest::pressKey('P', wintest::kCtrl);
  drain();
  EXPECT_EQ(menu->items, (std::vector<int>{}));
}

// A menu widget keeps its menu handle where other widgets keep their window.
class MenuWidget : public CppWidget {
 public:
  // The handle has to be set before registerMenu, which takes no argument and must find it in the
  // widget. Afterwards menuOfHmenu leads from the handle back to this widget.
  explicit MenuWidget(HMENU hMenu) : CppWidget(nullptr, "menu", 0) {
    setHWnd(reinterpret_cast<HWND>(hMenu));
    registerMenu();
    addCallback(WinWmMenuSelect, chosen, nil);
  }
  // The steps run in reverse: the menu is unregistered while its handle is still valid, then
  // destroyed. Clearing the handle comes last, so that the base destructor, which runs next, does
  // not take a menu for a window.
  ~MenuWidget() override {
    unregisterMenu();
    DestroyMenu(reinterpret_cast<HMENU>(getHWnd()));
    setHWnd(nullptr);
  }
  std::vector<int> items;

 private:
  static int chosen(Cback& cb) {
    static_cast<MenuWidget*>(cb.owner())->items.push_back(static_cast<int>(static_cast<long>(*static_cast<CallData*>(cb.callData()))));
    return 0;
  }
};

TEST_F(TopLevel, MenuCommandFiresOnlyForTheLastHighlightedItemBelow100) {
  MenuWidget popup(CreatePopupMenu());
  HMENU hMenu = reinterpret_cast<HMENU>(popup.getHWnd());
  EXPECT_EQ(menuOfHmenu(hMenu), &popup);
  struct Case {
    int highlighted, chosen;
    std::vector<int> fired;
  };
  // Item 5 fires when it was highlighted and then chosen. Choosing 6 after highlighting 5 fires
  // nothing, and neither do 100, the first number above the range, and 0.
  for (const Case& c : {Case{5, 5, {5}}, Case{5, 6, {}}, Case{100, 100, {}}, Case{0, 0, {}}}) {
    popup.items.clear();
    SendMessageA(top_->getHWnd(), WM_MENUSELECT, MAKEWPARAM(c.highlighted, 0), reinterpret_cast<LPARAM>(hMenu));
    // A closing menu (handle 0) changes nothing.
    SendMessageA(top_->getHWnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // A menu's WM_COMMAND carries the item number but no menu handle, so the shell can only tell
    // whose item it is from the highlight it saw before.
    SendMessageA(top_->getHWnd(), WM_COMMAND, MAKEWPARAM(c.chosen, 0), 0);
    EXPECT_EQ(popup.items, c.fired) << c.highlighted << " " << c.chosen;
  }
}

TEST_F(TopLevel, ManageSizesTheWindowAroundItsFirstChild) {
  CppTopLevel* shell = new CppTopLevel("layout");
  Pane* child = new Pane(shell, "child", 300, 200);
  shell->realize();
  RECT window{}, client{};
  GetWindowRect(shell->getHWnd(), &window);
  GetClientRect(shell->getHWnd(), &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its size, and the difference is
  // what the frame takes.
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  // The client area is to be 302 by 205 for a child of 300 by 200: 2 more in width, 5 more in
  // height, with the child at 1, 1.
  EXPECT_EQ(window.right - window.left, 300 + frameWidth + 2);
  EXPECT_EQ(window.bottom - window.top, 200 + frameHeight + 5);
  EXPECT_EQ(child->x(), 1);
  EXPECT_EQ(child->y(), 1);
  delete shell;
}

// The menu bar is a child too, but never the content: the order in which the two are made does not
// change the window.
TEST_F(TopLevel, ManageSizesTheWindowAroundItsContentWhetherTheMenuBarCameFirstOrLast) {
  for (bool barFirst : {true, false}) {
    SCOPED_TRACE(barFirst ? "menu bar first" : "menu bar last");
    CppTopLevel* shell = new CppTopLevel("with a menu bar");
    // A lambda, so that the same bar can be made before or after the form.
    const auto addBar = [&] {
      MenuBar* bar = new MenuBar(shell, "MenuBar", 0);
      PulldownMenu* file = new PulldownMenu(bar, "FileMenu", String());
      bar->addPulldown(file, String("&File"));
      file->addButton(String("Open..."));
    };
    if (barFirst) addBar();
    CppForm* form = new CppForm(shell, "form", 0);
    Pane* wide = new Pane(form, "wide", 300, 150);
    Pane* narrow = new Pane(form, "narrow", 100, 50);
    // The two panes are stacked, giving the form a natural size of 300 by 200: the wider width,
    // and 150 plus 50 in height.
    form->attachVert(wide, narrow, 0);
    // Tying the narrow pane to the form's right edge makes it depend on the final layout: made 100
    // wide, it has to end up 300 wide.
    form->attachHoriz(narrow, form, 0);
    if (!barFirst) addBar();
    shell->realize();
    EXPECT_EQ(shell->content(), form);
    RECT window{}, client{};
    GetWindowRect(shell->getHWnd(), &window);
    GetClientRect(shell->getHWnd(), &client);
    EXPECT_EQ(client.right, 300 + 2);
    EXPECT_EQ(client.bottom, 200 + 5);
    EXPECT_GT((window.bottom - window.top) - client.bottom, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU))
        << "the frame holds the caption and the menu bar";
    // The form does not keep its natural height of 200: it fills the client area of 302 by 205
    // less a pixel on each side, which makes it 300 by 203.
    EXPECT_EQ(rectOf(form), (Rect{1, 1, client.right - 2, client.bottom - 2})) << "laid out as after a resize";
    EXPECT_EQ(rectOf(narrow).width, 300) << "tied to the right edge, it reaches it at once";
    delete shell;
  }
}

TEST_F(TopLevel, FirstChildFollowsTheClientAreaOnceManaged) {
  CppTopLevel* shell = new CppTopLevel("sizing");
  Pane* child = new Pane(shell, "child", 300, 200);
  shell->realize();
  wintest::resizeWindow(shell->getHWnd(), 500, 400);
  drain();
  RECT client{};
  GetClientRect(shell->getHWnd(), &client);
  // After a resize the margin is 2 in both directions, unlike the first sizing, which allows 5 in
  // height.
  EXPECT_EQ(child->width(), client.right - 2);
  EXPECT_EQ(child->height(), client.bottom - 2);
  delete shell;
}

TEST_F(TopLevel, DroppedFilesReplaceThePreviousList) {
  // Static, so that the lambda can count without capturing anything. It is set to 0 separately
  // because a static keeps its value if the test is run again in the same process.
  static int drops;
  drops = 0;
  top_->addCallback(FilesDropped, [](Cback&) { return ++drops; }, nil);
  top_->acceptFiles(1);
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 5, 6, {"/a/one", "/b/two", "/c/three", "/d/four"}));
  drain();
  // The second drop is shorter than the first, so any name left over from the first four would
  // show in the size.
  ASSERT_TRUE(wintest::dropFiles(top_->getHWnd(), 7, 8, {"/x/1", "/x/2", "/x/3"}));
  drain();
  OrderedCltn& files = CppTopLevel::droppedFiles();
  // An assertion rather than an expectation, because the loop below reads three entries.
  ASSERT_EQ(files.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::string(static_cast<String*>(files.atIndex(i))->chars()), "/x/" + std::to_string(i + 1));
  EXPECT_EQ(CppTopLevel::dropPoint(), Point(7, 8));
  EXPECT_EQ(drops, 2);
  top_->removeAllCallbacks();
}

TEST_F(TopLevel, ASecondMainWindowIsRefused) {
  // The refusal depends on a main window already being there, so that is checked first.
  ASSERT_NE(topLevelWidget, nullptr);
  const int windows = wintest::liveWindowCount();
  try {
    // This is the constructor without a title; the titled windows made elsewhere in these tests
    // are not refused.
    new CppTopLevel();
    FAIL() << "a second main window was made";
  } catch (QorException* e) {
    EXPECT_EQ(e->code(), ILLEGALMETHOD);
    EXPECT_NE(std::string(e->text()).find("creator for another CppTopLevel"), std::string::npos) << e->text();
    // The exception is thrown as a pointer, so whoever catches it has to delete it.
    delete e;
  }
  // The refused constructor must not leave a window behind.
  EXPECT_EQ(wintest::liveWindowCount(), windows);
}

TEST_F(TopLevel, CloseBoxAndPostedCallbacksReachTheirListeners) {
  static int closes;
  static std::vector<int> posted;
  closes = 0;
  posted.clear();
  top_->addCallback(WindowManagerCloseRequest, [](Cback&) { return ++closes; }, nil);
  top_->addCallback(Symbol("Later"), [](Cback& cb) {
    posted.push_back(static_cast<int>(static_cast<long>(*static_cast<CallData*>(cb.callData()))));
    return 0;
  }, nil);
  wintest::clickCloseBox(top_->getHWnd());
  // The call data is handed over with the post; the test does not delete it.
  CallData* data = new CallData(static_cast<long>(42));
  top_->postCallback(Symbol("Later"), data);
  EXPECT_TRUE(posted.empty()) << "delivered from the loop, not at once";
  drain();
  // The close box only reports a request. Closing is left to the listener, and as this one merely
  // counts, the window is still there afterwards.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(posted, std::vector<int>{42});
  EXPECT_TRUE(IsWindow(top_->getHWnd())) << "the system did not close the window";
  top_->removeAllCallbacks();
}

}  // namespace
}  // namespace kt
