// System cursors: handles of the IDC_* shapes and the current cursor.
#pragma once

#include "platform/win32/user.h"

namespace platform {

// The IDC_* number of a cursor handle (32512 for the arrow), 0 for anything else.
int cursorId(HCURSOR cursor);
void resetCursor();

}  // namespace platform
