// The input queue: raw key, character and mouse events, turned into messages when retrieved.
#pragma once

#include <cstdint>

#include "platform/win32/user.h"

namespace platform {

struct InputEvent {
  enum class Kind { Key, Char, MouseMove, MouseButton };
  Kind kind = Kind::Key;
  // Key: the virtual key (left and right variants allowed), its scan code and extended flag.
  BYTE virtualKey = 0;
  bool down = false;
  WORD scanCode = 0;
  bool extended = false;
  // Char: a byte of UTF-8 text delivered as WM_CHAR without a key (text from a display).
  BYTE character = 0;
  // MouseButton: 0 left, 1 right, 2 middle (with `down`).
  int button = 0;
  POINT screen{};
  // Mouse: the top level a display delivered the event to, whose stacking the server knows; null
  // when the point alone decides.
  HWND deliveredTo = nullptr;
  // Mouse: the display reported it over no window of ours (another program's, the desktop), so
  // only a capture takes it: the layer's own windows may lie under that place.
  bool outside = false;
  uint64_t time = 0;
};

// Appends an event (stamped with the clock when its time is 0) and updates the asynchronous state:
// GetAsyncKeyState and the cursor position follow the input as it is queued.
void queueInput(InputEvent event);
bool inputPending();
// QS_KEY, QS_MOUSEMOVE and QS_MOUSEBUTTON for the events waiting.
UINT inputQueueStatus();
// The message of the oldest event, routed now (focus, capture, hit testing). An event for no
// window is dropped. Later events wait behind one that does not pass the filters. Removing it
// updates the key state that GetKeyState reads and sends WM_MOUSEACTIVATE and WM_SETCURSOR.
bool retrieveInput(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove);
// The event of the message removed last goes back to the front of the queue, to be routed again
// when retrieved: a modal loop that ends on a press leaves the press to the window it was for.
void putBackLastInput();
void resetInput();

// Keyboard and mouse halves (keyboard.cpp, mouse.cpp).
enum class Routing { Message, Dropped };
Routing keyMessageFor(const InputEvent& event, MSG* out, bool commit);
Routing charMessageFor(const InputEvent& event, MSG* out);
Routing mouseMessageFor(const InputEvent& event, MSG* out, bool commit);
void noteAsyncKey(const InputEvent& event);
// A key (or mouse button) transition retrieved without a key message.
void noteRetrievedKey(BYTE virtualKey, bool down);
void noteAsyncMouse(const InputEvent& event);
// A press routed again is not the second of a double click with its first routing.
void forgetLastClick();
WORD scanCodeOf(BYTE virtualKey);
bool isExtendedKey(BYTE virtualKey);
// True from an Alt press until any other key goes down, also a key an accelerator consumed: only
// then does the Alt release open the menu bar.
bool altPressedAlone();
void cancelAltAlone();
void resetKeyboard();
void resetMouse();

}  // namespace platform
