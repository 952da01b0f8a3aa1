// The edit controls' use of the clipboard: their cut, copy and paste put and take CF_TEXT through
// OpenClipboard and its relatives, so they share the clipboard of the program (and of the desktop,
// on a display).
#pragma once

#include <optional>
#include <string>

#include "platform/win32.h"

namespace platform::controls {

// Empties the clipboard (`owner` becomes its owner) and gives it the text ("\r\n" line ends, as
// CF_TEXT holds them); false when the clipboard could not be opened.
bool putClipboardText(HWND owner, const std::string& text);
// The clipboard's text up to its first NUL; nothing when it holds none or cannot be opened.
std::optional<std::string> clipboardText(HWND reader);

}  // namespace platform::controls
