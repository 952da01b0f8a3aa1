// LoadCursorA for the system cursors, SetCursor and ShowCursor. Headless, the cursor is state only.
#include "platform/input/cursor.h"

#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

// Cursor handles are 0xC00000 + the IDC_* number: apart from windows, DCs and GDI objects, and
// still small enough for a signed 32-bit key.
constexpr int kCursorBase = 0xC00000;
constexpr int kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                  32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};

struct CursorState {
  HCURSOR current = handleOf<HCURSOR>(kCursorBase + 32512);
  int shown = 0;
};

CursorState& cursor() {
  static CursorState c;
  return c;
}

}  // namespace

int cursorId(HCURSOR handle) {
  const int id = handleValue(handle) - kCursorBase;
  for (int known : kSystemCursors)
    if (known == id) return id;
  return 0;
}

void resetCursor() { cursor() = CursorState{}; }

const ModuleReset cursorReset(ResetStage::ModuleState, resetCursor);

}  // namespace platform

using namespace platform;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // The program has no cursor resources: only the system's shapes, asked for without an instance.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  for (int known : kSystemCursors)
    if (known == id) return handleOf<HCURSOR>(kCursorBase + id);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR handle) {
  const HCURSOR old = cursor().current;
  cursor().current = handle;
  return old;
}

HCURSOR GetCursor() { return cursor().current; }

int ShowCursor(BOOL show) { return show ? ++cursor().shown : --cursor().shown; }
