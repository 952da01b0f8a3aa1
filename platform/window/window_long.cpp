// Window longs (subclassing through GWL_WNDPROC, styles, ids, extra bytes) and window texts.
#include <algorithm>
#include <cstring>

#include "platform/window/window.h"

namespace platform {
namespace {

// The platform keeps WS_EX_WINDOWEDGE on windows with a caption, a thick frame or a modal frame.
DWORD withImpliedEdge(DWORD style, DWORD exStyle) {
  // WS_DLGFRAME is one of the two bits of WS_CAPTION, so this test covers captions. The edge bit
  // is only added here, never taken away.
  if ((style & WS_DLGFRAME) || (style & WS_THICKFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    exStyle |= WS_EX_WINDOWEDGE;
  return exStyle;
}

// The layout that handlers of the two style messages receive through lParam, so the order of the
// fields matters.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

// Changes one style word between WM_STYLECHANGING and WM_STYLECHANGED. The caller must have
// checked the handle, since the first lookup is used without a test.
LONG_PTR setStyle(HWND window, int index, DWORD value) {
  Window* w = findWindow(window);
  DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
  STYLESTRUCT change{field, value};
  // The handler gets a pointer to change and may rewrite styleNew; what it leaves there is what
  // gets stored.
  SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  // The message may have destroyed the window, so both the pointer and the reference to the field
  // are fetched again.
  if ((w = findWindow(window)) == nullptr) return 0;
  DWORD& target = index == GWL_STYLE ? w->style : w->exStyle;
  // Read again after the message, as the handler may itself have changed the style.
  const DWORD old = target;
  target = change.styleNew;
  // Runs for either index, because a new GWL_STYLE can also call for the edge bit in the extended
  // style.
  w->exStyle = withImpliedEdge(w->style, w->exStyle);
  change.styleOld = old;
  SendMessageA(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  // Goes through the signed LONG, so a style with the top bit set, such as WS_POPUP (0x80000000),
  // comes back as a negative number.
  return static_cast<LONG_PTR>(static_cast<LONG>(old));
}

}  // namespace
}  // namespace platform

using namespace platform;

LONG_PTR GetWindowLongA(HWND window, int index) {
  Window* w = findWindow(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWL_ID:
      // One index serves two fields: the id for a child, the menu bar for any other window.
      // SetWindowLongA makes the same choice.
      return w->isChild() ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Negative indexes are rejected before the cast, which would turn them into huge offsets. With
  // 8-byte values and 16 extra bytes, the last valid offset is 8.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extraBytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, &w->extraBytes[static_cast<size_t>(index)], sizeof value);
  return value;
}

// Returns the previous value, which a subclassing caller needs to pass messages on to the old
// procedure. A result of 0 may be a failure or simply an old value of 0.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
  Window* w = findWindow(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->procedure);
      w->procedure = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT:
      // For a window without WS_CHILD this sets the owner, as documented.
      if (w->isChild()) return 0;
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // An owner is a top level, so a handle to a child is replaced by the top level above it. A
      // null or dead handle clears the owner.
      w->owner = topLevelOf(reinterpret_cast<HWND>(value));
      return old;
    case GWL_ID:
      if (w->isChild()) {
        old = w->id;
        w->id = value;
      } else {
        old = reinterpret_cast<LONG_PTR>(w->menu);
        w->menu = reinterpret_cast<HMENU>(value);
      }
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      // Changing a style repaints nothing by itself.
      return setStyle(window, index, static_cast<DWORD>(value));
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extraBytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The old bytes are read before the new value overwrites them.
  std::memcpy(&old, &w->extraBytes[static_cast<size_t>(index)], sizeof old);
  std::memcpy(&w->extraBytes[static_cast<size_t>(index)], &value, sizeof value);
  return old;
}

// Goes through WM_SETTEXT rather than writing the text field, so the window procedure decides what
// its text is. A null text is sent as an empty string.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!findWindow(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!findWindow(window) || !text || size <= 0) return 0;
  // Leaves a valid empty string in the buffer if the window procedure ignores WM_GETTEXT.
  text[0] = '\0';
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
  if (!findWindow(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}
