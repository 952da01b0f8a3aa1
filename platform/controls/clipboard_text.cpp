// CF_TEXT in and out of the clipboard for the edit controls.
#include "platform/controls/clipboard_text.h"

#include <cstring>

namespace platform::controls {

// Copies text between a std::string and a CF_TEXT global block. Both directions hold the clipboard
// open for the one call only, and each path after a successful OpenClipboard reaches
// CloseClipboard.
bool putClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool put = false;
  if (char* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    put = SetClipboardData(CF_TEXT, block) != nullptr;
  }
  // Once set, the block is the clipboard's.
  if (!put && block) GlobalFree(block);
  CloseClipboard();
  return put;
}

std::optional<std::string> clipboardText(HWND reader) {
  if (!OpenClipboard(reader)) return std::nullopt;
  std::optional<std::string> text;
  if (const HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
      // GlobalSize may exceed the text, so the NUL ends it; the size bounds the search when the
      // block has no NUL.
      text = std::string(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace platform::controls
