// Finding a window below another by its class and the start of its text, as a user finds a field
// or a button in a dialog.
#pragma once

#include <string>

#include "platform/win32.h"

namespace editortest {

// The first window below parent (at any depth) of that class whose text starts with text.
inline HWND findChild(HWND parent, const char* windowClass, const char* text = "") {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "", shown[128] = "";
    GetClassNameA(child, name, sizeof name);
    GetWindowTextA(child, shown, sizeof shown);
    if (std::string(name) == windowClass && std::string(shown).rfind(text, 0) == 0) return child;
    if (HWND inner = findChild(child, windowClass, text)) return inner;
  }
  return nullptr;
}

}  // namespace editortest
