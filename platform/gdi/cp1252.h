// Windows-1252, the system's byte encoding of text, to Unicode code points.
#pragma once

#include <cstdint>

namespace platform {

// The code point of one byte; the five bytes that code page leaves undefined map to themselves.
uint32_t unicodeOfCp1252(unsigned char byte);

}  // namespace platform
