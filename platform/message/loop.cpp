// GetMessageA, PeekMessageA, DispatchMessageA and the waiting of the loop.
#include "platform/message/loop.h"

#include <cstdio>

#include "platform/input/input.h"
#include "platform/message/queue.h"
#include "platform/message/timers.h"
#include "platform/message/trace.h"
#include "platform/paint/paint.h"
#include "platform/present/presenter.h"
#include "platform/runtime/clock.h"
#include "platform/shell/program_output.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/module_reset.h"
#include "platform/win32/runtime.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Runs message retrieval, waiting and dispatch for one thread. GetMessageA and PeekMessageA first
// let the presenter hand over input without blocking, then ask retrieveMessage; GetMessageA
// alternates that with waitForWork until a message passes its filters. DispatchMessageA carries
// the result to the window's procedure, or to the procedure of a timer that is still armed. The
// pending quit, the last removed message and both handlers live in one shared LoopState, which
// resetLoop clears.
struct LoopState {
  bool quitPosted = false;
  int quitCode = 0;
  MSG last{};
  std::function<bool()> idle;
  std::function<void(const std::string&)> wouldBlock;
};

LoopState& loop() {
  static LoopState s;
  return s;
}

// Leaves by the handler's own exit, by abort or by throwing, so callers need no path after it. The
// text goes to stderr first, so it is seen even when the handler does not come back.
[[noreturn]] void reportWouldBlock(HWND filter, const char* why = nullptr) {
  std::string message =
      "GetMessageA would wait forever: no message is queued, no window needs painting, no timer is armed";
  if (filter) message += " for the filtered window";
  message += why ? why : ", and no input can arrive (headless presenter, no idle handler)";
  std::fprintf(stderr, "%s\n", message.c_str());
  if (loop().wouldBlock) {
    loop().wouldBlock(message);
    std::fprintf(stderr, "the would-block handler returned; stopping\n");
    std::abort();
  }
  throw WouldBlock(message);
}

// Programs the user started are reaped while the loop waits, so that one that has ended never
// lingers as a zombie: a wait while some still run is cut to this interval.
constexpr int64_t kReapIntervalMs = 500;

// A negative timeout means no limit. While reapFinishedLaunches answers true, -1 and 2000 both
// become 500 and 200 stays 200; otherwise the timeout passes through unchanged.
int64_t reapingWait(int64_t timeoutMs) {
  if (!reapFinishedLaunches()) return timeoutMs;
  return timeoutMs < 0 || timeoutMs > kReapIntervalMs ? kReapIntervalMs : timeoutMs;
}

// Waits until something may be ready (see loop.h). `idleRounds` counts the idle handler's answers
// within one GetMessageA call, so that a handler that answers true but supplies nothing is caught.
void waitForWork(HWND filter, int& idleRounds) {
  // The idle handler comes before clock and presenter, so scripted work arrives before virtual
  // time moves. The 10,001st true answer within one GetMessageA call is reported as a stall.
  if (loop().idle && loop().idle()) {
    if (++idleRounds > 10000)
      reportWouldBlock(filter, ", and the idle handler keeps answering true without supplying anything");
    return;
  }
  // A true answer goes back to the caller before the virtual clock can jump to the next timer.
  if (Clock::isVirtual() && waitForStartedPrograms()) return;
  if (const auto due = nextTimerDue(filter)) {
    if (Clock::isVirtual()) {
      Clock::advanceTo(*due);
    } else {
      // The comparison guards an unsigned subtraction: due 900 at now 1000 would wrap to a huge
      // wait instead of 0. A wait cut short for reaping is harmless in GetMessageA, which looks
      // again and computes the rest.
      const uint64_t now = Clock::now();
      presenter().waitForInput(reapingWait(*due > now ? static_cast<int64_t>(*due - now) : 0));
    }
    return;
  }
  if (presenter().canReceiveInput()) {
    presenter().waitForInput(reapingWait(-1));
    return;
  }
  reportWouldBlock(filter);
}

// Feeds GetMessageTime and GetMessagePos, so it is called for removed messages only; a peek that
// leaves the message queued does not change their answers.
MSG remember(const MSG& m) {
  loop().last = m;
  return m;
}

}  // namespace

bool retrieveMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  std::deque<MSG>& posted = postedMessages();
  // Messages that fail a filter are stepped over and keep their place. The erase invalidates the
  // iterator, so the function returns right after it.
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!matchesWindowFilter(it->hwnd, filter) || !matchesMessageFilter(it->message, filterMin, filterMax)) continue;
    *out = *it;
    if (remove) posted.erase(it);
    return true;
  }
  if (retrieveInput(out, filter, filterMin, filterMax, remove)) return true;
  LoopState& s = loop();
  // The window filter is not consulted, so a loop that filters on one window still receives
  // WM_QUIT. The message is built only now and carries the time and pointer position of its
  // retrieval.
  if (s.quitPosted && matchesMessageFilter(WM_QUIT, filterMin, filterMax)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, static_cast<DWORD>(Clock::now()),
               currentCursorPosition()};
    if (remove) s.quitPosted = false;
    return true;
  }
  if (matchesMessageFilter(WM_PAINT, filterMin, filterMax)) {
    // `remove` plays no part here: WM_PAINT comes again for as long as windowNeedingPaint names a
    // window.
    if (HWND window = windowNeedingPaint(filter)) {
      *out = MSG{window, WM_PAINT, 0, 0, static_cast<DWORD>(Clock::now()), currentCursorPosition()};
      return true;
    }
  }
  if (matchesMessageFilter(WM_TIMER, filterMin, filterMax) && takeDueTimer(filter, remove, out)) return true;
  return false;
}

void setIdleHandler(std::function<bool()> handler) { loop().idle = std::move(handler); }

void setWouldBlockHandler(std::function<void(const std::string&)> handler) {
  loop().wouldBlock = std::move(handler);
}

// The condition is asked only between messages, so a handler that ends the loop still runs to its
// end first. GetMessageA may block, so the change has to come from a dispatched message or
// something else that runs inside it.
void runModalLoop(const std::function<bool()>& keepRunning) {
  MSG msg;
  while (keepRunning()) {
    GetMessageA(&msg, nullptr, 0, 0);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void resetLoop() {
  LoopState& s = loop();
  s.quitPosted = false;
  s.quitCode = 0;
  s.last = MSG{};
  s.idle = nullptr;
  s.wouldBlock = nullptr;
}

const ModuleReset loopReset(ResetStage::ModuleState, resetLoop);

}  // namespace platform

using namespace platform;

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  // FALSE means WM_QUIT or a null `msg`; there is no separate error value.
  if (!msg) return FALSE;
  int idleRounds = 0;
  for (;;) {
    reachMessageLoopSafePoint();
    presenter().waitForInput(0);
    if (retrieveMessage(msg, window, filterMin, filterMax, true)) {
      remember(*msg);
      return msg->message != WM_QUIT;
    }
    waitForWork(window, idleRounds);
  }
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  reachMessageLoopSafePoint();
  presenter().waitForInput(0);
  if (!retrieveMessage(msg, window, filterMin, filterMax, (remove & PM_REMOVE) != 0)) return FALSE;
  if (remove & PM_REMOVE) remember(*msg);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a live timer's own procedure is called, never an arbitrary posted pointer.
    const auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The timer may have been killed or given another procedure between retrieval and dispatch;
    // the message is then dropped with result 0.
    if (!isLiveTimer(msg->hwnd, msg->wParam, procedure)) return 0;
    traceMessage(MessageEvent::Dispatched, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = findWindow(msg->hwnd);
  if (!w) return 0;
  traceMessage(MessageEvent::Dispatched, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  WNDPROC procedure = w->procedure;
  return procedure ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

// Only a flag and a code are kept: two calls before the next retrieval give one WM_QUIT, with the
// second code.
void PostQuitMessage(int exitCode) {
  loop().quitPosted = true;
  loop().quitCode = exitCode;
}

DWORD GetQueueStatus(UINT flags) {
  // Input that the display has sent counts as arrived, as it does where the system queues it:
  // a busy loop that asks before it peeks would otherwise never take the user's Stop.
  presenter().waitForInput(0);
  UINT status = inputQueueStatus();
  if (!postedMessages().empty() || loop().quitPosted) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (windowNeedingPaint(nullptr)) status |= QS_PAINT;
  if (anyTimerDue()) status |= QS_TIMER;
  status &= flags;
  // Both words carry the same bits, already masked by `flags`; what is new since the last call is
  // not tracked apart.
  return MAKELONG(status, status);
}

BOOL WaitMessage() {
  reachMessageLoopSafePoint();
  MSG msg;
  int idleRounds = 0;
  // Looks without removing and waits at most once, so a return does not promise that a message is
  // ready.
  if (!retrieveMessage(&msg, nullptr, 0, 0, false)) waitForWork(nullptr, idleRounds);
  return TRUE;
}

LONG GetMessageTime() { return static_cast<LONG>(loop().last.time); }

// Each coordinate keeps its low 16 bits, so x = -5 is stored as 0xFFFB and must be read back as a
// signed short.
DWORD GetMessagePos() { return static_cast<DWORD>(MAKELONG(loop().last.pt.x, loop().last.pt.y)); }
