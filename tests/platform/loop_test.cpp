// The message loop's ordering rules (section E of the catalogue) on the virtual clock, none sleeping.
#include <chrono>

#include "platform/runtime/clock.h"
#include "wm_test_support.h"

namespace wmtest {
namespace {

using Loop = WindowManagerTest;

// Retrieves and dispatches (with translation) until nothing is ready, naming each message.
std::vector<std::string> drain() {
  // Dispatching matters as much as removing: WM_PAINT comes back for as long as the window has an
  // invalid area, and the dispatch is what gets it painted. Peeking does not move the virtual
  // clock, so timers not yet due stay out. WM_QUIT is listed like the others and does not end the
  // loop.
  std::vector<std::string> out;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    out.push_back(nameOf(msg.message));
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return out;
}

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : " ") + n;
  return s;
}

// One row of the ordering table: what is set up (without running the loop), and the names of
// the messages the loop then retrieves, in order.
struct OrderCase {
  const char* rule;
  // Runs once the window's own creation messages are drained, so what it sets up is all the loop
  // can find.
  std::function<void(HWND window)> arrange;
  const char* retrieved;
};

class OrderingTable : public Loop, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderingTable, RetrievesInTheDocumentedOrder) {
  HWND w = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Empties the queue of what showing the window left there, which would otherwise lead the list.
  drain();
  GetParam().arrange(w);
  EXPECT_EQ(joined(drain()), GetParam().retrieved) << GetParam().rule;
}

const OrderCase kOrderCases[] = {
    {"a posted message beats an earlier-due timer",
     [](HWND w) {
       // At 50 the 10 ms timer is several periods late and still gives a single WM_TIMER: missed
       // periods do not pile up.
       SetTimer(w, 1, 10, nullptr);
       wintest::advanceClock(50);
       PostMessageA(w, WM_USER, 0, 0);
     },
     "WM_USER WM_TIMER"},
    {"posted, then input, then paint, then timers",
     [](HWND w) {
       // Set up in exactly the reverse of the expected order, so the order of arrival cannot
       // produce the right answer by chance.
       SetTimer(w, 1, 10, nullptr);
       wintest::advanceClock(50);
       InvalidateRect(w, nullptr, TRUE);
       wintest::keyDown(VK_F5);
       PostMessageA(w, WM_USER, 0, 0);
     },
     "WM_USER WM_KEYDOWN WM_PAINT WM_TIMER"},
    {"paint waits for every posted message",
     [](HWND w) {
       InvalidateRect(w, nullptr, FALSE);
       PostMessageA(w, WM_USER, 0, 0);
       PostMessageA(w, WM_USER + 1, 0, 0);
     },
     "WM_USER WM_USER+1 WM_PAINT"},
    {"the character of a key comes before its release",
     [](HWND) { wintest::pressKey('A'); },
     "WM_KEYDOWN WM_CHAR WM_KEYUP"},
    {"a posted message beats waiting input",
     [](HWND w) {
       wintest::pressKey(VK_F6);
       PostMessageA(w, WM_USER, 0, 0);
     },
     "WM_USER WM_KEYDOWN WM_KEYUP"},
    {"WM_QUIT after input, before paint",
     [](HWND w) {
       // The quit is requested before the key goes down and still comes after it. The paint behind
       // it shows that WM_QUIT is taken once and does not block the rest.
       InvalidateRect(w, nullptr, FALSE);
       PostQuitMessage(3);
       wintest::keyDown(VK_F7);
     },
     "WM_KEYDOWN WM_QUIT WM_PAINT"},
    {"due timers fire earliest first, ties in arming order",
     [](HWND w) {
       // All three are overdue at 40. The 20 ms timers come once each, so their next period counts
       // from the firing and not from a fixed grid that would make them due again at 40. The names
       // look alike here; TimersFireInDueOrderWithTheirIds checks the ids.
       SetTimer(w, 3, 30, nullptr);
       SetTimer(w, 1, 20, nullptr);
       SetTimer(w, 2, 20, nullptr);
       wintest::advanceClock(40);
     },
     "WM_TIMER WM_TIMER WM_TIMER"},
    {"a timer not yet due gives nothing", [](HWND w) { SetTimer(w, 1, 100, nullptr); }, ""},
};

INSTANTIATE_TEST_SUITE_P(SectionE, OrderingTable, ::testing::ValuesIn(kOrderCases));

TEST_F(Loop, TimersFireInDueOrderWithTheirIds) {
  HWND w = topLevel();
  SetTimer(w, 3, 30, nullptr);
  SetTimer(w, 1, 20, nullptr);
  SetTimer(w, 2, 20, nullptr);
  // Timer 3 was armed first but is due at 30; 1 and 2 are both due at 20 and keep their arming
  // order, which gives 1, 2, 3.
  wintest::advanceClock(40);
  std::vector<WPARAM> ids;
  MSG msg;
  while (PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(msg.wParam);
  EXPECT_EQ(ids, (std::vector<WPARAM>{1, 2, 3}));
}

TEST_F(Loop, ResizeSendsWmSizeBeforeSetWindowPosReturns) {
  HWND w = topLevel();
  seen().clear();
  // The 400 x 300 is the outer size, while WM_SIZE must carry the client size, so the expected
  // values are read back from GetClientRect.
  SetWindowPos(w, nullptr, 0, 0, 400, 300, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE);
  ASSERT_EQ(describe(messages(w, {WM_SIZE})), "WM_SIZE");
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(seen().back().message, WM_SIZE);
  EXPECT_EQ(seen().back().wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(LOWORD(seen().back().lParam), client.right);
  EXPECT_EQ(HIWORD(seen().back().lParam), client.bottom);
  MSG msg;
  // The message was sent straight to the window procedure; nothing may be left in the queue to
  // deliver it again.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_SIZE, WM_SIZE, PM_NOREMOVE));
}

TEST_F(Loop, MovingWithoutResizingSendsNoWmSize) {
  HWND w = topLevel();
  seen().clear();
  SetWindowPos(w, nullptr, 5, 6, 0, 0, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOSIZE);
  EXPECT_EQ(describe(messages(w, {WM_SIZE, WM_MOVE})), "WM_MOVE");
}

TEST_F(Loop, FocusChangesKillTheOldBeforeSettingTheNew) {
  HWND top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = child(top, 0, 0, 10, 10), b = child(top, 20, 0, 10, 10);
  SetFocus(a);
  seen().clear();
  HWND focusDuringKill = nullptr;
  // Answers false so that the default handling still runs; the reaction only looks at the focus.
  // GetFocus already names the new window while the old one is being told.
  react(a, WM_KILLFOCUS, [&](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    focusDuringKill = GetFocus();
    return false;
  });
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(describe(pairs({WM_KILLFOCUS, WM_SETFOCUS})),
            describe(std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  EXPECT_EQ(focusDuringKill, b);
  // Each message names the other party: the loser learns who gains the focus, the gainer who lost
  // it.
  EXPECT_EQ(seen()[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(seen()[1].wParam, reinterpret_cast<WPARAM>(a));
}

TEST_F(Loop, NestedLoopsDispatchTimers) {
  HWND w = topLevel();
  bool fired = false, nestedDone = false;
  // Killing the timer on its first tick keeps it from firing again in either loop.
  react(w, WM_TIMER, [&](HWND self, UINT, WPARAM id, LPARAM, LRESULT*) {
    KillTimer(self, id);
    fired = true;
    return true;
  });
  react(w, WM_USER, [&](HWND self, UINT, WPARAM, LPARAM, LRESULT*) {
    // The nested loop runs while the condition is true, that is until the WM_TIMER reaction sets
    // fired. With nothing else waiting, the virtual clock jumps the 300 ms, which is the whole
    // time the test measures.
    SetTimer(self, 9, 300, nullptr);
    // A modal wait: a loop of its own inside the handler.
    platform::runModalLoop([&] { return !fired; });
    nestedDone = true;
    return true;
  });
  PostMessageA(w, WM_USER, 0, 0);
  const uint64_t start = wintest::now();
  MSG msg;
  // Takes only WM_USER; the timer message is retrieved by the loop inside that handler.
  GetMessageA(&msg, nullptr, 0, 0);
  DispatchMessageA(&msg);
  EXPECT_TRUE(fired);
  EXPECT_TRUE(nestedDone);
  EXPECT_EQ(wintest::now() - start, 300u);
}

void CALLBACK rearmingTimer(HWND, UINT, UINT_PTR id, DWORD) {
  // Kills itself before arming its successor, so one timer is live at a time. An interval of 0 is
  // raised to USER_TIMER_MINIMUM, without which the pair would keep a loop busy for ever.
  KillTimer(nullptr, id);
  SetTimer(nullptr, 0, 0, rearmingTimer);
}

TEST_F(Loop, ATimerArmedInAHandlerNeverFiresInTheSamePass) {
  SetTimer(nullptr, 0, 0, rearmingTimer);
  const uint64_t start = wintest::now();
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(wintest::now() - start, static_cast<uint64_t>(USER_TIMER_MINIMUM));
  DispatchMessageA(&msg);
  // The successor is due one minimum later and peeking leaves the clock alone, so nothing is
  // ready. GetMessageA then waits by moving the clock, and the second tick comes at twice the
  // minimum.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(wintest::now() - start, 2u * USER_TIMER_MINIMUM);
  EXPECT_EQ(wintest::liveTimerCount(), 1);
}

TEST_F(Loop, TimersDieWithTheirWindow) {
  HWND w = topLevel();
  HWND kid = child(w, 0, 0, 5, 5);
  SetTimer(w, 1, 50, nullptr);
  SetTimer(kid, 2, 50, nullptr);
  EXPECT_EQ(wintest::liveTimerCount(), 2);
  // Destroying the parent destroys the child with it, so both timers must go. The clock is then
  // moved past their due time to show that neither left a message behind.
  DestroyWindow(w);
  EXPECT_EQ(wintest::liveTimerCount(), 0);
  wintest::advanceClock(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Loop, TimersArePeriodicUntilKilled) {
  HWND w = topLevel();
  std::vector<uint64_t> times;
  react(w, WM_TIMER, [&](HWND self, UINT, WPARAM id, LPARAM, LRESULT*) {
    times.push_back(wintest::now());
    // The third tick ends the series: at a period of 25 the 1000 ms run below would otherwise hold
    // many more.
    if (times.size() == 3) KillTimer(self, id);
    return true;
  });
  const uint64_t start = wintest::now();
  SetTimer(w, 4, 25, nullptr);
  wintest::runFor(1000);
  EXPECT_EQ(times, (std::vector<uint64_t>{start + 25, start + 50, start + 75}));
  // The timer was already killed in its handler, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(w, 4));
}

TEST_F(Loop, AKilledTimerNeverFires) {
  HWND w = topLevel();
  SetTimer(w, 1, 10, nullptr);
  // The timer is overdue but not yet retrieved. Killing it now must be enough, so a due timer may
  // not sit in the queue as a finished message.
  wintest::advanceClock(20);
  EXPECT_TRUE(KillTimer(w, 1));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The id recordTimer last saw, shared by the two tests below; a test that expects no call has to
// reset it first.
UINT_PTR firedTimer = 0;
void CALLBACK recordTimer(HWND window, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
  firedTimer = id;
  KillTimer(nullptr, id);
}

TEST_F(Loop, ThreadTimersCallTheirProcedureThroughDispatch) {
  // Without a window the id passed in is ignored and a new one is returned, so two calls with 0
  // must give two different timers.
  const UINT_PTR a = SetTimer(nullptr, 0, 100, recordTimer);
  const UINT_PTR b = SetTimer(nullptr, 0, 200, recordTimer);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  MSG msg;
  GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_EQ(msg.wParam, a);
  // The procedure travels in lParam, and DispatchMessageA calls it in place of a window procedure.
  // The jump to 100 leaves the timer due at 200 unfired.
  EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(recordTimer));
  DispatchMessageA(&msg);
  EXPECT_EQ(firedTimer, a);
}

TEST_F(Loop, APostedTimerMessageNeverCallsAnArbitraryPointer) {
  HWND w = topLevel();
  // No such timer was ever armed, so the pointer in lParam must not be called, although the
  // message looks just like a real timer's.
  PostMessageA(w, WM_TIMER, 1, reinterpret_cast<LPARAM>(recordTimer));
  firedTimer = 0;
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(firedTimer, 0u);
}

TEST_F(Loop, TheVirtualClockJumpsToTheNextTimerWithoutSleeping) {
  HWND w = topLevel();
  // An hour in milliseconds. The virtual clock must show all of it, the real one hardly any.
  SetTimer(w, 1, 3600 * 1000, nullptr);
  const auto realStart = std::chrono::steady_clock::now();
  const uint64_t start = wintest::now();
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(wintest::now() - start, 3600u * 1000u);
  // Sleeping would take the timer's hour; a loaded machine may well hold the test for a second.
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::minutes(1));
}

TEST_F(Loop, GetMessageWithNothingThatCanArriveStopsWithAClearMessage) {
  // A window without timers, input or posted messages: the virtual clock has no due time to jump
  // to, so the wait is reported by an exception instead of hanging.
  topLevel();
  MSG msg;
  try {
    GetMessageA(&msg, nullptr, 0, 0);
    FAIL() << "GetMessageA returned";
  } catch (const wintest::WouldBlock& e) {
    EXPECT_NE(std::string(e.what()).find("would wait forever"), std::string::npos) << e.what();
  }
}

TEST_F(Loop, AnIdleHandlerCanScriptInput) {
  HWND w = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  wintest::runUntilIdle();
  int scripted = 0;
  // Asked when the loop would otherwise wait. True says that something was added and the queue is
  // worth another look; false says there is nothing more to script. The counter lets it press the
  // key once.
  wintest::setIdleHandler([&] {
    if (scripted++ > 0) return false;
    wintest::pressKey('Q');
    return true;
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.hwnd, w);
}

TEST_F(Loop, GetMessageAnswersFalseForWmQuit) {
  PostQuitMessage(4);
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(Loop, PostedParametersArePointerSizedAndUnchanged) {
  HWND w = topLevel();
  // Both halves of each value are filled and differ, so cutting either parameter to 32 bits or
  // swapping the two would show.
  const WPARAM wParam = static_cast<WPARAM>(0xFEDCBA9876543210ULL);
  const LPARAM lParam = static_cast<LPARAM>(0x0123456789ABCDEFLL);
  PostMessageA(w, WM_USER, wParam, lParam);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, wParam);
  EXPECT_EQ(msg.lParam, lParam);
}

TEST_F(Loop, AWindowFilterAlsoTakesTheWindowsChildren) {
  HWND a = topLevel(), b = topLevel();
  HWND kid = child(a, 0, 0, 5, 5);
  // The message for the other window is posted first, so the filter has to pass over it to reach
  // the child's.
  PostMessageA(b, WM_USER, 0, 0);
  PostMessageA(kid, WM_USER + 1, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, kid);
  EXPECT_FALSE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
  EXPECT_EQ(msg.hwnd, b);
  // Still there after the peek above, since PM_NOREMOVE only looks.
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Loop, QueueStatusSaysWhatWaits) {
  HWND w = topLevel();
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  PostMessageA(w, WM_USER, 0, 0);
  // The high word says what is waiting now, the low word what has arrived since the last call.
  EXPECT_NE(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_POSTMESSAGE, 0);
  drain();
  wintest::keyDown('X');
  EXPECT_NE(GetQueueStatus(QS_ALLINPUT) & QS_KEY, 0u);
}

TEST_F(Loop, SleepAndTheTickFollowTheVirtualClock) {
  const DWORD before = GetTickCount();
  Sleep(1234);
  EXPECT_EQ(GetTickCount() - before, 1234u);
  // Sets the clock 5 ms before the 32-bit tick wraps. Ten milliseconds later the tick reads 4, a
  // smaller number, yet the unsigned difference is still 10, which is why callers must subtract
  // ticks and not compare them.
  platform::Clock::useVirtual(0xFFFFFFFFull - 5);
  const DWORD nearWrap = GetTickCount();
  Sleep(10);
  EXPECT_EQ(GetTickCount() - nearWrap, 10u);
  EXPECT_LT(GetTickCount(), nearWrap);
}

// On the real clock a pause wakes early enough to end on time, yet never before its end: each
// Sleep(1) lasts at least a millisecond, counted in nanoseconds from the call.
TEST_F(Loop, ARealSleepNeverEndsEarly) {
  platform::Clock::useMonotonic();
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Sleep(1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1)) << "pause " << i;
  }
  // The clock is shared by the whole program; later tests count on the virtual one.
  platform::Clock::useVirtual(platform::kVirtualClockStart);
}

}  // namespace
}  // namespace wmtest
