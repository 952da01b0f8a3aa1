// The "static" control: a label (aligned, word-wrapped, with or without mnemonic prefixes), or a
// filled rectangle, frame or etched line. It takes no focus and, without SS_NOTIFY, no mouse input.
#pragma once

#include "platform/win32.h"

namespace platform::controls {

// The DrawTextA format a text style draws with (SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE,
// SS_LEFTNOWORDWRAP, with SS_NOPREFIX and SS_CENTERIMAGE); 0 for the styles that draw no text.
UINT staticTextFormat(DWORD style);

}  // namespace platform::controls
