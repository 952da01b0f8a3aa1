// The message loop: the one documented retrieval order, waiting, and the "would block" rule.
//
// One retrieval (GetMessageA, PeekMessageA) takes the first of, in this fixed order:
//   1. posted messages, oldest first (PostMessageA, TranslateMessage's WM_CHAR);
//   2. input: the oldest key, character or mouse event, routed to its window as it is taken
//      (there are no sent messages to wait for: SendMessageA calls the procedure at once);
//   3. WM_QUIT, once PostQuitMessage was called;
//   4. WM_PAINT for the first window that needs painting (top levels in z-order, parents before
//      their children) — synthesised, so only when nothing above waits;
//   5. WM_TIMER for the earliest due timer (ties: the one armed first) — lowest of all.
// Each retrieval returns one message, so a timer armed by a handler is never taken in the pass
// that dispatched the handler; nested loops (modal dialogs, waits) retrieve the same way and so
// dispatch timers too.
//
// When GetMessageA finds nothing it waits: a test's idle handler may supply work; then, with a timer
// armed, the virtual clock jumps to the earliest due time (the monotonic clock waits for it, or
// for input); a presenter that can deliver input waits for it; otherwise nothing can ever arrive
// and the would-block handler runs (by default it throws WouldBlock, which stops the test with
// its message instead of hanging).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/win32/user.h"

namespace platform {

class WouldBlock : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called when the loop has nothing to do; answers whether it supplied something (input, a posted
// message, a timer). Tests script input with it.
void setIdleHandler(std::function<bool()> handler);
// Called instead of throwing when nothing can ever arrive; must not return normally.
void setWouldBlockHandler(std::function<void(const std::string& message)> handler);

// One retrieval in the order above, without waiting.
bool retrieveMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove);

// A modal loop of the layer's own (message boxes, menus, dialogs): retrieves, translates and
// dispatches messages while `keepRunning` answers true; no accelerator step.
void runModalLoop(const std::function<bool()>& keepRunning);

void resetLoop();

}  // namespace platform
