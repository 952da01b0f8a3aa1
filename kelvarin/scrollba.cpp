// CppScrollbar: values kept in the control, and its steps and thumb drags as callbacks.
#include "kelvarin/scrollba.h"

#include <cmath>

#include "kelvarin/composit.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/float.h"
#include "zun/integer.h"

// Converts between fractions of the bar and the control's whole-number positions, and turns the
// control's notifications into callbacks that the bar itself also listens to. A notification
// enters at onScroll, which goes on to fire JumpThumb for a step or the start, move and end
// symbols for a drag. onFollow, and onJump while it is switched on, answer those by calling
// setPosition, which ends in setValues and showValues. The control holds the position and
// thumbSize_ the size, so reading a position back needs both.
QOR_DEFINE_CLASS(CppScrollbar, CppPrimitive, 1, QOR_READERS(CppScrollbar), nullptr)

const Symbol JumpThumb("JumpThumb");
const Symbol StartMoveThumb("StartMoveThumb");
const Symbol MoveThumb("MoveThumb");
const Symbol EndMoveThumb("EndMoveThumb");

namespace {

// Shared by every bar: the call data is reused per firing.
Integer& jumpData() {
  static Integer data(0);
  return data;
}
Float& thumbData() {
  static Float data(0.0);
  return data;
}

// The control's page for a thumb of `size` of the bar: page / (kScrollRange + page) = size. A
// whole bar gets a page so large that the thumb fills the shaft.
int pageFor(double size) {
  constexpr double kLargestPage = 1000.0 * kScrollRange;
  // A whole bar would divide by zero below.
  if (!(size < 1)) return static_cast<int>(kLargestPage);
  // A size of 0.5 gives a page of 10000, half of the 20000 units in all; 0.01 gives 101.
  return static_cast<int>(std::fmin(kLargestPage, std::lround(kScrollRange * size / (1 - size))));
}

}  // namespace

CppScrollbar::CppScrollbar(CppWidget* parent, int vertical, const char* name, int flag)
    : CppPrimitive(parent, name, flag) {
  const int style = static_cast<int>(WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ));
  if (vertical) {
    createWindow("scrollbar", name, style, 0, 0, GetSystemMetrics(SM_CXVSCROLL), 100);
  } else {
    createWindow("scrollbar", name, style, 0, 0, 100, GetSystemMetrics(SM_CYHSCROLL));
  }
  showValues(0);
  addCallbackOn(this, WinWmScroll, &CppScrollbar::onScroll, nil);
  // The control reports a drag but leaves the thumb's position to its owner, so the bar follows
  // its own move and end callbacks. StartMoveThumb needs no follower, as it carries the position
  // the bar already has.
  addCallbackOn(this, MoveThumb, &CppScrollbar::onFollow, nil);
  addCallbackOn(this, EndMoveThumb, &CppScrollbar::onFollow, nil);
  setTraversalOn(1);
}

CppScrollbar::CppScrollbar() : CppPrimitive() { illegalMethod("creator"); }

CppScrollbar::~CppScrollbar() {
  removeCallbackOn(this, WinWmScroll, &CppScrollbar::onScroll, nil);
  removeCallbackOn(this, MoveThumb, &CppScrollbar::onFollow, nil);
  removeCallbackOn(this, EndMoveThumb, &CppScrollbar::onFollow, nil);
  // Nothing records whether jump handling is on, so its callback is taken off either way.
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
  // The thumb can travel only 1 - size of the bar, and that travel is spread over the whole range:
  // position 0.5 with size 0.2 gives 10000 * 0.5 / 0.8 = 6250. A whole bar has no travel and stays
  // at 0.
  if (1 - size > 0) p = static_cast<int>(kScrollRange * position / (1 - size));
  thumbSize_ = static_cast<float>(size);
  showValues(p);
}

void CppScrollbar::showValues(int scrollPos) {
  const int page = pageFor(thumbSize_);
  // The control lets the position go no further than the maximum less page - 1, so this maximum
  // makes kScrollRange the last reachable position whatever the page.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, kScrollRange + page - 1,
                  static_cast<UINT>(page), scrollPos, 0};
  SetScrollInfo(getHWnd(), SB_CTL, &info, TRUE);
}

void CppScrollbar::getValues(double& position, double& size) {
  int p = GetScrollPos(getHWnd(), SB_CTL);
  if (p < 0) p = 0;
  size = thumbSize_;
  position = (1 - size) * p / kScrollRange;
  // Values within rounding of an end are reported as that end: with size 0.01, scroll position 5
  // comes to 0.000495 and is given as 0.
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
    // The position gives way and the size stays: 0.95 with a size of 0.2 becomes 0.8.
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

int CppScrollbar::onScroll(Cback& cb) {
  const long data = static_cast<long>(*QOR_CAST(CallData, cb.callData()));
  // The high word is the notification code and the low word the track position: 0x00051388 is
  // SB_THUMBTRACK at 5000. The position has 16 bits, so kScrollRange must stay below 65536.
  const int code = static_cast<int>((data >> 16) & 0xFFFF);
  switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      jump(code == SB_LINEUP ? -1 : 1);
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      jump(code == SB_PAGEUP ? -10 : 10);
      break;
    case SB_THUMBTRACK:
      trackThumb(static_cast<int>(data & 0xFFFF));
      break;
    case SB_THUMBPOSITION:
      endDrag();
      break;
    default:
      break;
  }
  return 0;
}

void CppScrollbar::jump(int direction) {
  jumpData().value(direction);
  notifyCallbacks(JumpThumb, &jumpData());
}

void CppScrollbar::trackThumb(int trackPos) {
  // Taken before any callback, because the bar cannot be asked for it once a handler has deleted
  // it.
  const HWND hWnd = getHWnd();
  if (!dragging_) {
    dragging_ = true;
    thumbData().value(position());
    notifyCallbacks(StartMoveThumb, &thumbData());
    // A handler may have deleted the bar.
    if (!IsWindow(hWnd)) return;
  }
  // The inverse of the scaling in setValues: track position 5000 with size 0.2 is 0.4 of the bar.
  const double f = (1 - static_cast<double>(thumbSize_)) * trackPos / kScrollRange;
  // The call data still holds the last reported position, so a repeated track position fires
  // nothing.
  if (f == thumbData().value()) return;
  thumbData().value(f);
  notifyCallbacks(MoveThumb, &thumbData());
}

void CppScrollbar::endDrag() {
  // A press on the thumb released without a move: the drag is reported whole.
  if (!dragging_) {
    thumbData().value(position());
    const HWND hWnd = getHWnd();
    notifyCallbacks(StartMoveThumb, &thumbData());
    if (!IsWindow(hWnd)) return;
  }
  // Cleared before the callback, since a handler may delete the bar. The end carries the last
  // position reported by the drag, not the one in the notification.
  dragging_ = false;
  notifyCallbacks(EndMoveThumb, &thumbData());
}

int CppScrollbar::onFollow(Cback& cb) {
  setPosition(QOR_CAST(Float, cb.callData())->value());
  return 0;
}

int CppScrollbar::onJump(Cback& cb) {
  const int v = QOR_CAST(Integer, cb.callData())->value();
  // Only -1 and 1 mean a line; any other value takes the page step, and its sign alone gives the
  // direction.
  const double step = (v == 1 || v == -1 ? lineStep_ : pageStep_) / static_cast<double>(kScrollRange);
  setPosition(v > 0 ? position() + step : position() - step);
  return 0;
}

LRESULT CppScrollbar::handleMessage(const WidgetMessage& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
    // Page keys jump nothing: only a press beside the thumb steps the bar by a page.
    if (m.wParam == VK_PRIOR || m.wParam == VK_NEXT) return 0;
    // The codes from VK_PRIOR to VK_DOWN are the page keys, End, Home and the arrows. A key
    // outside them, such as Tab, is offered to the parent first and goes on to the base class only
    // when the parent does not take it.
    if (m.wParam < VK_PRIOR || m.wParam > VK_DOWN) {
      if (forwardKeyToParent(static_cast<int>(m.wParam), m.message == WM_KEYUP)) return 0;
    }
  }
  return CppPrimitive::handleMessage(m);
}
