// OpenClipboard and friends over one CF_TEXT block, shared with the desktop when a presenter has one.
#include "platform/clipboard/clipboard.h"

#include "platform/clipboard/global_memory.h"
#include "platform/present/desktop_clipboard.h"
#include "platform/present/presenter.h"
#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

struct ClipboardState {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  // The text block the clipboard owns, or null.
  HGLOBAL text = nullptr;
};

ClipboardState& clip() {
  static ClipboardState s;
  return s;
}

void dropText() {
  if (clip().text) GlobalFree(clip().text);
  clip().text = nullptr;
}

// On a display, the desktop's text wins whenever another program owns the desktop's clipboard.
bool desktopHoldsOthersText() {
  DesktopClipboard* desktop = presenter().desktopClipboard();
  return desktop && !desktop->ownsClipboard();
}

}  // namespace

void resetClipboard() {
  dropText();
  clip() = ClipboardState{};
}

const ModuleReset clipboardReset(ResetStage::ModuleState, resetClipboard);

}  // namespace platform

using namespace platform;

BOOL OpenClipboard(HWND window) {
  ClipboardState& s = clip();
  if (s.open && s.opener != window) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.open = true;
  s.opener = window;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = clip();
  if (!s.open) return FALSE;
  s.open = false;
  s.opener = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = clip();
  if (!s.open) return FALSE;
  const HWND previous = s.owner;
  dropText();
  s.owner = s.opener;
  // A desktop owner that took the clipboard from us has already told the previous owner.
  if (previous && IsWindow(previous) && !desktopHoldsOthersText()) SendMessageA(previous, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = clip();
  if (!s.open || format != CF_TEXT || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (s.text != data) dropText();
  s.text = data;
  if (DesktopClipboard* desktop = presenter().desktopClipboard()) desktop->offerText(s.owner, globalText(data));
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = clip();
  if (!s.open || format != CF_TEXT) return nullptr;
  if (desktopHoldsOthersText()) {
    // Another program's text: kept as the clipboard's own block until the next read or empty.
    dropText();
    if (const auto text = presenter().desktopClipboard()->readText()) s.text = globalFromText(*text);
  }
  return s.text;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT) return FALSE;
  if (desktopHoldsOthersText()) return presenter().desktopClipboard()->readText().has_value();
  return clip().text != nullptr;
}

HWND GetClipboardOwner() { return desktopHoldsOthersText() ? nullptr : clip().owner; }
