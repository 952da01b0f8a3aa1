// The "static" control's procedure, its handlers and its paint.
#include "platform/controls/static_control.h"

#include <string>

#include "platform/controls/control_common.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/controls.h"
#include "platform/controls/text_layout.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/window_class.h"

namespace platform::controls {
namespace {

// Runs a label or a plain shape as a window class. Text, style and enabled state are read from the
// window at each paint, so a handler that changes one only has to invalidate. The font alone is
// kept here, in a table entry made at WM_NCCREATE and dropped at WM_NCDESTROY. onPaint chooses
// text or shape by the SS_TYPEMASK bits, and since WM_ERASEBKGND erases nothing, whatever must be
// covered has to be drawn there.
struct StaticState {
  HFONT font = nullptr;
};

// Built on first use and never deleted, so it can be reached during static initialisation and
// until the process ends; statesReset empties it instead.
StateTable<StaticState>& states() {
  static auto* table = new StateTable<StaticState>;
  return *table;
}

const ModuleReset statesReset(ResetStage::ModuleState, [] { states().clear(); });

// The types are numbers, not flags, and SS_LEFT is 0, so they are compared whole.
bool isTextStyle(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

LRESULT onNcCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  states().create(window);
  // SS_SUNKEN stands for a half-sunken edge around the control, as WS_EX_STATICEDGE draws it.
  if (styleOf(window) & SS_SUNKEN)
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_STATICEDGE);
  return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
}

void paintText(HWND window, HDC dc, const RECT& client, DWORD style) {
  // The parent may set the text colour here, so this comes before the grey of a disabled control,
  // which has to win. The fill precedes the return for empty text, because a label whose text was
  // cleared must still cover the old one.
  const HBRUSH brush = askParentColours(window, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, brush);
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT area = client;
  DrawTextA(dc, text.c_str(), length, &area, staticTextFormat(style));
}

void paintShape(HDC dc, const RECT& client, DWORD type) {
  switch (type) {
    case SS_BLACKRECT: fillSysColour(dc, client, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: fillSysColour(dc, client, COLOR_BACKGROUND); break;
    case SS_WHITERECT: fillSysColour(dc, client, COLOR_WINDOW); break;
    case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BACKGROUND)); break;
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ:
      fillSysColour(dc, RECT{client.left, client.top, client.right, client.top + 1}, COLOR_BTNSHADOW);
      fillSysColour(dc, RECT{client.left, client.top + 1, client.right, client.top + 2}, COLOR_BTNHIGHLIGHT);
      break;
    case SS_ETCHEDVERT:
      fillSysColour(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, COLOR_BTNSHADOW);
      fillSysColour(dc, RECT{client.left + 1, client.top, client.left + 2, client.bottom}, COLOR_BTNHIGHLIGHT);
      break;
    case SS_ETCHEDFRAME:
      // The same two colours, swapped one pixel further in, turn the border into a groove.
      drawEdge(dc, client, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      drawEdge(dc, inset(client, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
      break;
    default: break;
  }
}

LRESULT onPaint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  if (!dc) return 0;
  RECT client;
  GetClientRect(window, &client);
  const DWORD style = styleOf(window);
  const DWORD type = style & SS_TYPEMASK;
  const StaticState* s = states().find(window);
  // A window without a table entry, or with a null font, draws in the system font. The old font
  // goes back before EndPaint, so that the DC does not keep one its owner may delete.
  const HGDIOBJ oldFont = selectFont(dc, s ? s->font : nullptr);
  if (isTextStyle(type))
    paintText(window, dc, client, style);
  else
    paintShape(dc, client, type);
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
  return 0;
}

LRESULT onSetFont(HWND window, WPARAM wParam, LPARAM lParam) {
  // Only the handle is stored, and nothing here deletes the font. Null brings back the system
  // font.
  if (StaticState* s = states().find(window)) s->font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
  return 0;
}

LRESULT onMouse(HWND window, UINT message) {
  // Only an SS_NOTIFY static sees the mouse at all (the others are transparent to hit testing).
  if (styleOf(window) & SS_NOTIFY) notifyParent(window, message == WM_LBUTTONDBLCLK ? STN_DBLCLK : STN_CLICKED);
  return 0;
}

LRESULT onEnable(HWND window, WPARAM enabled) {
  if (styleOf(window) & SS_NOTIFY) {
    // A zero answer from notifyParent ends the handler before the window is used again.
    if (!notifyParent(window, enabled ? STN_ENABLE : STN_DISABLE)) return 0;
  }
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace

// Each text format includes DT_EXPANDTABS, so 0 can only mean a type that draws no text.
UINT staticTextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_LEFT: format |= DT_LEFT | DT_WORDBREAK; break;
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: return 0;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only with DT_SINGLELINE, so wrapping is given up: SS_CENTER with
  // SS_CENTERIMAGE goes from DT_CENTER | DT_WORDBREAK to DT_CENTER | DT_SINGLELINE | DT_VCENTER.
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  return format;
}

LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return onNcCreate(window, wParam, lParam);
    case WM_NCDESTROY: states().destroy(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCHITTEST:
      if (!(styleOf(window) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      // The paint fills the whole control.
      return 1;
    case WM_PAINT: return onPaint(window);
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_SETFONT: return onSetFont(window, wParam, lParam);
    case WM_GETFONT: {
      const StaticState* s = states().find(window);
      return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    }
    case WM_ENABLE: return onEnable(window, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onMouse(window, message);
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

namespace {
// Without CS_DBLCLKS a second click would arrive as another WM_LBUTTONDOWN, and STN_DBLCLK would
// never be sent.
const SystemClassRegistration staticClass({"static", CS_DBLCLKS | CS_PARENTDC, staticProc, IDC_ARROW});
}  // namespace

}  // namespace platform::controls
