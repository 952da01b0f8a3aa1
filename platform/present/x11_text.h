// Text at the display's edge: the system's Windows-1252 bytes to and from UTF-8 and Latin-1.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A Unicode code point in Windows-1252, or -1 when that code page lacks it.
int cp1252OfUnicode(uint32_t codePoint);
std::string utf8OfCp1252(const std::string& text);
// Characters the code page lacks become '?'; malformed sequences too.
std::string cp1252OfUtf8(const std::string& text);
std::string cp1252OfLatin1(const std::string& text);
std::string latin1OfCp1252(const std::string& text);
// Line ends: "\r\n" inside the system's clipboard text, "\n" on the desktop's.
std::string desktopLineEnds(const std::string& text);
std::string systemLineEnds(const std::string& text);

}  // namespace platform
