// Dropped files: the HDROP objects behind WM_DROPFILES.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/user.h"

namespace platform {

// Posts WM_DROPFILES with a new HDROP to `window` (which accepts files); `client` in its client
// coordinates. This is the presenters' dropped-files handler, installed by DragAcceptFiles.
void postDroppedFiles(HWND window, POINT client, const std::vector<std::string>& paths);
// Installs postDroppedFiles as the presenters' handler.
void acceptDroppedFiles();
int liveDrops();
void resetDrops();

}  // namespace platform
