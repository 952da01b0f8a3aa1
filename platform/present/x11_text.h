// Text at the display's edge: the two line-end conventions (the encodings are the system text's).
#pragma once

#include <string>

namespace platform {

// Line ends: "\r\n" inside the system's clipboard text, "\n" on the desktop's.
std::string desktopLineEnds(const std::string& text);
std::string systemLineEnds(const std::string& text);

}  // namespace platform
