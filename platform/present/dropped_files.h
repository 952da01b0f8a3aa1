// Where files dropped from the desktop go: the shell module installs the handler that posts WM_DROPFILES.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/user.h"

namespace platform {

// `window` accepts files (WS_EX_ACCEPTFILES), `client` is the drop point in its client coordinates,
// `paths` the dropped files in the order the source gave them.
using DroppedFilesHandler = std::function<void(HWND window, POINT client, const std::vector<std::string>& paths)>;

// Until a handler is installed, drops are refused (the source is told so).
void setDroppedFilesHandler(DroppedFilesHandler handler);
const DroppedFilesHandler& droppedFilesHandler();

}  // namespace platform
