// The screen: the desktop surface behind the windows and the composition of what shows on it.
#pragma once

#include "platform/gdi/surface.h"

namespace platform {

// The desktop that GetDC(NULL) draws on: SM_CXSCREEN x SM_CYSCREEN, COLOR_BACKGROUND at first.
Surface& screenSurface();
// The desktop with every visible top level copied over it, bottom of the z-order first.
Surface composeScreen();
void resetScreen();

}  // namespace platform
