// The posted-message queue, WM_QUIT and the message filters of the loop.
#pragma once

#include <deque>

#include "platform/win32/user.h"

namespace platform {

// Whether a message for `window` passes the window filter of GetMessageA/PeekMessageA: a null filter
// passes everything, (HWND)-1 only messages without a window, any other window itself and its
// descendants.
bool matchesWindowFilter(HWND window, HWND filter);
bool matchesMessageFilter(UINT message, UINT filterMin, UINT filterMax);

// Posted messages, oldest first (PostMessageA, PostThreadMessageA, TranslateMessage).
std::deque<MSG>& postedMessages();
// Drops the posted messages of a window being destroyed.
void dropPostedMessagesOf(HWND window);

// Where the mouse pointer is, in screen coordinates (the position messages carry in MSG::pt).
POINT currentCursorPosition();

void resetMessageQueue();

}  // namespace platform
