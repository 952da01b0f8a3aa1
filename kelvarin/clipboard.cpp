// The text clipboard of CppWidget: CF_TEXT blocks, optionally tagged with a kind and "#@$#".
#include <cstring>
#include <string>

#include "kelvarin/widget.h"
#include "zun/str.h"

namespace {

constexpr char kSeparator[] = "#@$#";
constexpr int kSeparatorLength = 4;
// A tag is recognised only when the whole separator lies within this many characters.
constexpr int kTagWindow = 200;

// The position of a separator that marks a tag, or -1: it must start after the first character
// and end within the window.
int tagSeparatorAt(const String& text) {
  const char* found = std::strstr(text.chars(), kSeparator);
  if (!found) return -1;
  const int at = static_cast<int>(found - text.chars());
  return at > 0 && at + kSeparatorLength <= kTagWindow ? at : -1;
}

}  // namespace

int CppWidget::putClipboardText(const String& text) { return putClipboardText(text, String()); }

int CppWidget::putClipboardText(const String& text, const String& kind) {
  const String data = kind.length() > 0 ? kind + kSeparator + text.chars() : String(text.chars());
  const size_t bytes = std::strlen(data.chars()) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return 0;
  void* place = GlobalLock(block);
  if (!place) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(place, data.chars(), bytes);
  GlobalUnlock(block);
  if (!OpenClipboard(hWnd_)) {
    GlobalFree(block);
    return 0;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  return 1;
}

String CppWidget::readClipboard(int maxChars) {
  if (!OpenClipboard(hWnd_)) return String();
  HANDLE block = GetClipboardData(CF_TEXT);
  const char* chars = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (!chars) {
    CloseClipboard();
    return String();
  }
  const size_t limit = maxChars > 0 ? static_cast<size_t>(maxChars) : GlobalSize(block);
  const size_t n = strnlen(chars, limit);
  const String copy(std::string(chars, n).c_str());
  GlobalUnlock(block);
  CloseClipboard();
  return copy;
}

String CppWidget::getClipboardText() {
  const String text = readClipboard(0);
  const int at = tagSeparatorAt(text);
  return at > 0 ? String(text.chars() + at + kSeparatorLength) : text;
}

String CppWidget::getClipboardKind() {
  const String head = readClipboard(kTagWindow);
  const int at = tagSeparatorAt(head);
  if (at > 0) return String(std::string(head.chars(), static_cast<size_t>(at)).c_str());
  return head.length() > 0 ? head + kSeparator : head;
}
