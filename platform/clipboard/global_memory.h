// Global memory blocks: the table behind GlobalAlloc and the clipboard's access to a block's bytes.
#pragma once

#include <string>

#include "platform/win32/shell.h"

namespace platform {

// The text of a block up to its first NUL (or its end); empty for a handle that names nothing.
std::string globalText(HGLOBAL memory);
// A new movable block holding `text` and a NUL.
HGLOBAL globalFromText(const std::string& text);
int liveGlobalBlocks();
void resetGlobalMemory();

}  // namespace platform
