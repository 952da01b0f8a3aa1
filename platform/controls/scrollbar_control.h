// The "scrollbar" control (SB_CTL): arrow buttons that repeat while held, the shaft and the thumb,
// the arrow and page keys. It reports to its parent (WM_VSCROLL, WM_HSCROLL) and never moves its own
// position: its owner sets it (SetScrollPos and the SBM_* messages).
#pragma once

#include "platform/controls/scroll_geometry.h"

namespace platform::controls {

// The bar of a "scrollbar" control window; null for any other window.
ScrollState* scrollBarControlState(HWND window);

// The scroll code of a key on a bar that has the focus (-1: not a scrolling key).
int scrollCodeOfKey(WPARAM key);

}  // namespace platform::controls
