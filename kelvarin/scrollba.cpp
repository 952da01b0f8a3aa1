// CppScrollbar: values kept in the control, the painted thumb, presses, drags and jumps.
#include "kelvarin/scrollba.h"

#include <cmath>

#include "kelvarin/composit.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/float.h"
#include "zun/integer.h"

QOR_DEFINE_CLASS(CppScrollbar, CppPrimitive, 1, QOR_READERS(CppScrollbar), nullptr)

const Symbol JumpThumb("JumpThumb");
const Symbol StartMoveThumb("StartMoveThumb");
const Symbol MoveThumb("MoveThumb");
const Symbol EndMoveThumb("EndMoveThumb");

namespace {

WNDPROC replacedScrollbarProc = nullptr;

// Shared by every bar: only one drag can be under way, and the call data is reused per firing.
Integer& jumpData() {
  static Integer data(0);
  return data;
}
Float& thumbData() {
  static Float data(0.0);
  return data;
}
// The bar being dragged (by window, so a deleted bar cannot be reached) and the pointer's distance
// from the thumb's start at the press.
HWND draggedBar = nullptr;
int dragOffset = -1;

long roundAway(double v) { return std::lround(v); }

struct Extent {
  int w, h;
};
Extent extentOf(HWND hWnd) {
  RECT r{};
  GetWindowRect(hWnd, &r);
  return {r.right - r.left - 1, r.bottom - r.top - 1};
}

// One arrow button's length along the bar.
int arrowLength(bool vertical) { return GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXVSCROLL); }

// Two strokes, (x0, y0) to (x1, y1) to (x2, y2).
void line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1, int x2, int y2) {
  SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

}  // namespace

double dragPosition(double d, double travel, double size) {
  if (d > travel) return 1 - size;
  if (d > 0 && travel > 0) return d / travel * (1 - size);
  return 0;
}

CppScrollbar::CppScrollbar(CppWidget* parent, int vertical, const char* name, int flag)
    : CppPrimitive(parent, name, flag) {
  const int style = static_cast<int>(WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ));
  if (vertical) {
    createWindow("scrollbar", name, style, 0, 0, GetSystemMetrics(SM_CXVSCROLL), 100);
  } else {
    createWindow("scrollbar", name, style, 0, 0, 100, GetSystemMetrics(SM_CYHSCROLL));
  }
  WNDPROC replaced = subclassWindow(scrollbarWindowProc);
  if (!replacedScrollbarProc) replacedScrollbarProc = replaced;
  SetScrollRange(getHWnd(), SB_CTL, 0, kScrollRange, TRUE);
  addCallbackOn(this, WinWmScroll, &CppScrollbar::onLineJump, nil);
  addCallbackOn(this, MoveThumb, &CppScrollbar::onFollow, nil);
  addCallbackOn(this, EndMoveThumb, &CppScrollbar::onFollow, nil);
  setTraversalOn(1);
}

CppScrollbar::CppScrollbar() : CppPrimitive() { illegalMethod("creator"); }

CppScrollbar::~CppScrollbar() {
  // A bar deleted during its own drag must not leave the drag to the next bar the pointer meets.
  if (draggedBar && draggedBar == getHWnd()) {
    draggedBar = nullptr;
    dragOffset = -1;
  }
  removeCallbackOn(this, WinWmScroll, &CppScrollbar::onLineJump, nil);
  removeCallbackOn(this, MoveThumb, &CppScrollbar::onFollow, nil);
  removeCallbackOn(this, EndMoveThumb, &CppScrollbar::onFollow, nil);
  removeCallbackOn(this, JumpThumb, &CppScrollbar::onJump, nil);
}

void CppScrollbar::setValues(double position, double size) {
  if (size > 1) size = 1;
  if (!(size >= 0.001)) size = 0.001;
  // A position that is not a number would make the scroll position undefined.
  if (!(position >= 0)) {
    position = 0;
  } else if (position + size > 1) {
    position = 1 - size;
  }
  int p = 0;
  if (1 - size > 0) p = static_cast<int>(kScrollRange * position / (1 - size));
  thumbSize_ = static_cast<float>(size);
  SetScrollPos(getHWnd(), SB_CTL, p, TRUE);
  paintThumb();
}

void CppScrollbar::getValues(double& position, double& size) {
  int p = GetScrollPos(getHWnd(), SB_CTL);
  if (p < 0) p = 0;
  size = thumbSize_;
  position = (1 - size) * p / kScrollRange;
  if (size > 0.9995) {
    size = 1;
    position = 0;
  } else if (position < 0.0005) {
    position = 0;
  } else if (position + size > 1) {
    position = 1 - size;
  }
}

double CppScrollbar::position() {
  double position, size;
  getValues(position, size);
  return position;
}

void CppScrollbar::setPosition(double position) {
  double size = thumbSize_;
  if (position < 0) position = 0;
  if (position + size > 1) {
    if (size > 1) size = 1;
    position = 1 - size;
  }
  setValues(position, size);
}

void CppScrollbar::setThumbSize(double size) {
  double c = GetScrollPos(getHWnd(), SB_CTL) / static_cast<double>(kScrollRange);
  if (size < 0.001) size = 0.001;
  if (c + size > 1) {
    if (c > 0.9999) c = 0.9999;
    size = 1 - c;
  }
  setValues(c, size);
}

void CppScrollbar::setLineStep(double step) {
  lineStep_ = static_cast<int>(std::fmin(1.0, std::fmax(0.0, step)) * kScrollRange);
}
void CppScrollbar::setPageStep(double step) {
  pageStep_ = static_cast<int>(std::fmin(1.0, std::fmax(0.0, step)) * kScrollRange);
}
void CppScrollbar::setSteps(double line, double page) {
  setLineStep(line);
  setPageStep(page);
}

void CppScrollbar::setJumpHandling(int on) {
  // Removed first so that turning it on twice does not step twice.
  removeCallbackOn(this, JumpThumb, &CppScrollbar::onJump, nil);
  if (on) addCallbackOn(this, JumpThumb, &CppScrollbar::onJump, nil);
}

void CppScrollbar::paintThumb() {
  HWND hWnd = getHWnd();
  const Extent e = extentOf(hWnd);
  double position, size;
  getValues(position, size);
  const bool vertical = !(e.w > e.h);
  const int a = GetSystemMetrics(vertical ? SM_CYHSCROLL : SM_CXVSCROLL);
  int x1 = 0, x2 = e.w, y1 = 0, y2 = e.h;
  const int length = (vertical ? e.h : e.w) - 2 * a;
  const int from = a + static_cast<int>(roundAway(length * position));
  const int to = a + static_cast<int>(roundAway((position + size) * length));
  if (vertical) {
    y1 = from;
    y2 = to;
  } else {
    x1 = from;
    x2 = to;
  }
  HDC dc = GetDC(hWnd);
  if (!dc) return;
  HPEN window = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOW));
  HPEN light = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
  HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  HGDIOBJ oldPen = SelectObject(dc, window);
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  line(dc, window, x2, y1, x1, y1, x1, y2);
  line(dc, light, x2, y1 + 1, x1 + 1, y1 + 1, x1 + 1, y2);
  line(dc, shadow, x2, y1, x2, y2, x1, y2);
  line(dc, shadow, x2 - 1, y1 + 1, x2 - 1, y2 - 1, x1 + 1, y2 - 1);
  SelectObject(dc, window);
  Rectangle(dc, x1 + 2, y1 + 2, x2 - 1, y2 - 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  ReleaseDC(hWnd, dc);
  DeleteObject(window);
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(fill);
}

void CppScrollbar::pressInShaft(int pos, int length) {
  double position, size;
  getValues(position, size);
  const long start = roundAway(length * position);
  const long end = roundAway((position + size) * length);
  if (pos < start || pos > end) {
    jumpData().value(pos < start ? -10 : 10);
    notifyCallbacks(JumpThumb, &jumpData());
    return;
  }
  SetCapture(getHWnd());
  draggedBar = getHWnd();
  dragOffset = static_cast<int>(pos - start);
  thumbData().value(position);
  notifyCallbacks(StartMoveThumb, &thumbData());
}

void CppScrollbar::dragTo(int pos, int length) {
  const double travel = length * (1 - static_cast<double>(thumbSize_));
  const double f = dragPosition(pos - dragOffset, travel, thumbSize_);
  if (f == thumbData().value()) return;
  thumbData().value(f);
  notifyCallbacks(MoveThumb, &thumbData());
}

void CppScrollbar::endDrag() {
  draggedBar = nullptr;
  dragOffset = -1;
  ReleaseCapture();
  notifyCallbacks(EndMoveThumb, &thumbData());
}

int CppScrollbar::onLineJump(Cback& cb) {
  const long code = static_cast<long>(*QOR_CAST(CallData, cb.callData())) >> 16;
  if (code != SB_LINEUP && code != SB_LINEDOWN) return 0;
  jumpData().value(code == SB_LINEUP ? -1 : 1);
  notifyCallbacks(JumpThumb, &jumpData());
  return 0;
}

int CppScrollbar::onFollow(Cback& cb) {
  setPosition(QOR_CAST(Float, cb.callData())->value());
  return 0;
}

int CppScrollbar::onJump(Cback& cb) {
  const int v = QOR_CAST(Integer, cb.callData())->value();
  const double step = (v == 1 || v == -1 ? lineStep_ : pageStep_) / static_cast<double>(kScrollRange);
  setPosition(v > 0 ? position() + step : position() - step);
  return 0;
}

LRESULT CALLBACK scrollbarWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      break;
    default:
      return CallWindowProcA(replacedScrollbarProc, hWnd, message, wParam, lParam);
  }
  CppWidget* widget = widgetOfHwnd(hWnd);
  if (!widget || !widget->isKindOf(class_CppScrollbar))
    return CallWindowProcA(replacedScrollbarProc, hWnd, message, wParam, lParam);
  CppScrollbar* bar = static_cast<CppScrollbar*>(widget);
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  const Extent e = extentOf(hWnd);
  const bool vertical = !(e.w > e.h);
  const int a = arrowLength(vertical);
  const int along = vertical ? y : x;
  const int length = (vertical ? e.h : e.w) - 2 * a;
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Page Up to Down arrow are the bar's own keys; the rest belong to the traversal.
      if (wParam < VK_PRIOR || wParam > VK_DOWN) {
        if (bar->forwardKeyToParent(static_cast<int>(wParam), message == WM_KEYUP)) return 0;
      }
      break;
    case WM_PAINT: {
      const LRESULT result = CallWindowProcA(replacedScrollbarProc, hWnd, message, wParam, lParam);
      bar->paintThumb();
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (a < along && along < (vertical ? e.h : e.w) - a) {
        bar->pressInShaft(along - a, length);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (draggedBar == hWnd && dragOffset >= 0) bar->dragTo(along - a, length);
      return 0;
    case WM_LBUTTONUP:
      if (draggedBar == hWnd && dragOffset >= 0) bar->endDrag();
      return 0;
    default:
      break;
  }
  return CallWindowProcA(replacedScrollbarProc, hWnd, message, wParam, lParam);
}
