// importDxfDrawing: one DXF file read and converted into one drawing, as the panel editor's
// import command runs it.
#pragma once

#include "zun/str.h"

class DynamicIcon;

// The drawing of the file, the caller's, or null when it has nothing to draw. message is empty,
// or the text to show: "File cannot be open\n" + name for a missing or unreadable file (then
// null), otherwise the error that stopped the reading, after which what was read is converted.
// notes is empty, or what the drawing leaves out or draws otherwise than the file has it.
DynamicIcon* importDxfDrawing(const String& fileName, String& message, String& notes);
