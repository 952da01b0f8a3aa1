// Update areas, WM_PAINT synthesis, BeginPaint/EndPaint and the window device contexts.
#include "platform/paint/paint.h"

#include <algorithm>

#include "platform/gdi/surface_dc.h"
#include "platform/message/queue.h"
#include "platform/present/presenter.h"
#include "platform/present/screen.h"
#include "platform/runtime/module_reset.h"
#include "platform/window/geometry.h"

namespace platform {
namespace {

// Records pending work on each Window (one update rectangle plus erase, internal paint and frame
// flags) and turns it into messages later. Invalidation sends nothing; BeginPaint, eraseNow and
// GetUpdateRect consume the record. Window and screen DCs go into one table with their clip, so
// that closing a window's DC can tell the presenter which pixels may have changed. Handlers run
// inside these calls and may destroy windows, so a Window pointer is looked up again after a
// message.
struct OpenDC {
  HDC dc;
  HWND window;  // null for the screen
  RECT clip;    // surface pixels
};

std::vector<OpenDC>& openDCs() {
  static std::vector<OpenDC> dcs;
  return dcs;
}

// Hidden windows and windows with redrawing switched off (WM_SETREDRAW) neither keep update areas
// nor show what is drawn into them.
bool isPaintable(HWND handle) {
  if (!isReallyVisible(handle)) return false;
  // Redrawing switched off on an ancestor silences its children too, so the walk climbs until the
  // first window that is not a child.
  for (Window* w = findWindow(handle); w; w = w->isChild() ? findWindow(w->parent) : nullptr)
    if (w->redrawOff) return false;
  return true;
}

RECT clientSize(const Window& w) { return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

// A DC on the window's client area (or whole window), clipped to what can show, and to `limit`
// (surface pixels) when given.
HDC openWindowDC(HWND handle, bool wholeWindow, const RECT* limit) {
  // The handle must name a live window. Child windows draw on their top level's surface, so origin
  // and clip are in that surface's pixels.
  Window* w = findWindow(handle);
  Window* top = findWindow(topLevelOf(handle));
  const RECT area = wholeWindow ? windowRectInSurface(*w) : clientRectInSurface(*w);
  // A window that cannot show still gets a DC, but its empty clip also keeps closeDC from
  // presenting.
  RECT clip = isPaintable(handle) ? (wholeWindow ? visibleWindowInSurface(*w) : visibleClientInSurface(*w))
                                  : RECT{0, 0, 0, 0};
  if (limit) clip = intersection(clip, *limit);
  const HDC dc = createSurfaceDC(top->surface.get(), POINT{area.left, area.top}, clip, handle);
  openDCs().push_back(OpenDC{dc, handle, clip});
  return dc;
}

HDC openScreenDC() {
  Surface& screen = screenSurface();
  const RECT all{0, 0, screen.width, screen.height};
  const HDC dc = createSurfaceDC(&screen, POINT{0, 0}, all, nullptr);
  openDCs().push_back(OpenDC{dc, nullptr, all});
  return dc;
}

// Frees an open DC and presents what it may have drawn; false when the DC is not one of ours.
bool closeDC(HDC dc) {
  auto& dcs = openDCs();
  const auto it = std::find_if(dcs.begin(), dcs.end(), [&](const OpenDC& o) { return o.dc == dc; });
  if (it == dcs.end()) return false;
  // Copied because erasing from the vector invalidates the iterator.
  const OpenDC closing = *it;
  dcs.erase(it);
  releaseSurfaceDC(dc);
  if (closing.window && findWindow(closing.window) && !isEmpty(closing.clip))
    surfaceChanged(closing.window, closing.clip);
  return true;
}

// Sends WM_ERASEBKGND with a DC clipped to the update area; answers whether the window erased.
bool eraseBackground(HWND handle) {
  Window* w = findWindow(handle);
  const RECT clientInSurface = clientRectInSurface(*w);
  // The update area is in client coordinates: {10,10,20,20} with the client area at (4,24) becomes
  // {14,34,24,44} on the surface.
  const RECT limit = offsetBy(w->update, clientInSurface.left, clientInSurface.top);
  const HDC dc = openWindowDC(handle, false, &limit);
  const LRESULT erased = SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  closeDC(dc);
  return erased != 0;
}

}  // namespace

bool needsPaint(const Window& w) {
  // A pending frame or internal paint is enough for a WM_PAINT, whose rcPaint may then be empty.
  return (!isEmpty(w.update) || w.internalPaint || w.framePending) && isPaintable(w.handle);
}

void invalidateWindow(HWND handle, const RECT* rect, bool erase, bool frame, bool children) {
  Window* w = findWindow(handle);
  if (!w || !isPaintable(handle)) return;
  const RECT r = rect ? intersection(*rect, clientSize(*w)) : clientSize(*w);
  // Marked before the empty test, so the frame is repainted even when no client pixel is touched.
  if (frame) w->framePending = true;
  if (isEmpty(r)) return;
  // One rectangle holds everything: {0,0,10,10} joined with {90,90,100,100} becomes {0,0,100,100}.
  w->update = unionOf(w->update, r);
  if (erase) w->erasePending = true;
  if (!children || (w->style & WS_CLIPCHILDREN)) return;
  const std::vector<HWND> kids = w->children;
  for (HWND child : kids) {
    Window* c = findWindow(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    const RECT covered = intersection(r, c->rect);
    if (isEmpty(covered)) continue;
    // The child's rect is in parent client coordinates, its client area relative to that rect.
    // With r {0,0,50,50}, rect {40,40,100,100} and client {2,2,58,58}, childClient is
    // {42,42,98,98} and covered {40,40,50,50}, which touches the frame. inChild is then
    // {-2,-2,8,8}, and the recursive call cuts it to {0,0,8,8}.
    const RECT childClient = offsetBy(c->client, c->rect.left, c->rect.top);
    const bool hitsFrame = !(covered.left >= childClient.left && covered.top >= childClient.top &&
                             covered.right <= childClient.right && covered.bottom <= childClient.bottom);
    const RECT inChild = offsetBy(covered, -childClient.left, -childClient.top);
    invalidateWindow(child, &inChild, erase, hitsFrame, true);
  }
}

void invalidateSubtree(HWND handle) {
  // The list already holds the descendants, so spreading to children is switched off.
  for (HWND h : subtreeParentsFirst(handle)) invalidateWindow(h, nullptr, true, true, false);
}

void invalidateFrame(HWND handle) {
  if (Window* w = findWindow(handle); w && isPaintable(handle)) w->framePending = true;
}

void invalidateParentArea(HWND child, const RECT& rectInParent) {
  Window* c = findWindow(child);
  if (!c || !c->isChild()) return;
  invalidateWindow(c->parent, &rectInParent, true, false, true);
}

void eraseNow(HWND handle) {
  for (HWND h : subtreeParentsFirst(handle)) {
    Window* w = findWindow(h);
    if (!w || !isPaintable(h)) continue;
    if (w->framePending) {
      w->framePending = false;
      SendMessageA(h, WM_NCPAINT, 1, 0);
      if ((w = findWindow(h)) == nullptr) continue;
    }
    // The update area stays, so WM_PAINT still follows. If the window did not erase, the flag
    // stays too and BeginPaint asks again.
    if (w->erasePending && !isEmpty(w->update) && eraseBackground(h))
      if ((w = findWindow(h)) != nullptr) w->erasePending = false;
  }
}

void paintNow(HWND handle) {
  for (HWND h : subtreeParentsFirst(handle))
    if (Window* w = findWindow(h); w && needsPaint(*w)) SendMessageA(h, WM_PAINT, 0, 0);
}

HWND windowNeedingPaint(HWND filter) {
  // WM_PAINT is derived from state rather than queued: a window is found again until BeginPaint or
  // ValidateRect settles it.
  for (HWND h : allWindows())
    if (needsPaint(*findWindow(h)) && matchesWindowFilter(h, filter)) return h;
  return nullptr;
}

void releaseDCsOf(HWND handle) {
  // Collected first, because closeDC erases from the table being walked.
  std::vector<HDC> doomed;
  for (const OpenDC& o : openDCs())
    if (o.window == handle) doomed.push_back(o.dc);
  for (HDC dc : doomed) closeDC(dc);
}

int openWindowDCCount() { return static_cast<int>(openDCs().size()); }

void releaseAllDCs() {
  // Bypasses closeDC, so a reset presents nothing.
  for (const OpenDC& o : openDCs()) releaseSurfaceDC(o.dc);
  openDCs().clear();
}

const ModuleReset openDCsReset(ResetStage::DeviceContexts, releaseAllDCs);

void surfaceChanged(HWND handle, const RECT& areaInSurface) {
  if (HWND top = topLevelOf(handle)) presenter().surfaceChanged(top, areaInSurface);
}

void defaultPaint(HWND handle) {
  PAINTSTRUCT ps;
  // BeginPaint clears the pending state, so the pair stops further WM_PAINTs although nothing is
  // drawn here.
  if (BeginPaint(handle, &ps)) EndPaint(handle, &ps);
}

}  // namespace platform

using namespace platform;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (HWND top : std::vector<HWND>(topLevelOrder())) invalidateWindow(top, nullptr, erase, true, true);
    return TRUE;
  }
  if (!findWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  invalidateWindow(window, rect, erase != FALSE, false, true);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = findWindow(window);
  if (!w) return FALSE;
  RECT left = w->update;
  // SubtractRect shrinks only when a rectangle remains: taking {0,0,100,40} from {0,0,100,100}
  // leaves {0,40,100,100}, but taking {0,0,40,40} leaves it whole.
  if (rect) SubtractRect(&left, &w->update, rect);
  if (!rect || isEmpty(left)) {
    // Validating everything also settles a pending frame, so that no WM_PAINT keeps coming.
    w->update = RECT{0, 0, 0, 0};
    w->erasePending = false;
    w->internalPaint = false;
    if (!rect) w->framePending = false;
  } else {
    w->update = left;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  Window* w = findWindow(window);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  const bool any = !isEmpty(w->update);
  // The caller's rectangle was stored before this, since the WM_ERASEBKGND handler may change the
  // update area or destroy the window.
  if (erase && any && w->erasePending && eraseBackground(window))
    if ((w = findWindow(window)) != nullptr) w->erasePending = false;
  return any;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  if (!window) {
    // Walks a copy, because the messages sent for one top level may change the z-order list.
    for (HWND top : std::vector<HWND>(topLevelOrder())) RedrawWindow(top, rect, region, flags);
    return TRUE;
  }
  Window* w = findWindow(window);
  if (!w) return FALSE;
  // A region is not read here: it stands for the whole window.
  if (region) rect = nullptr;
  const bool children =
      (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) invalidateWindow(window, rect, flags & RDW_ERASE, flags & RDW_FRAME, children);
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    ValidateRect(window, rect);
    if (flags & RDW_NOFRAME) w->framePending = false;
  }
  if (flags & RDW_NOERASE) w->erasePending = false;
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  // Frames and backgrounds go first, parents before children, so that the WM_PAINTs below draw
  // over them.
  if (flags & (RDW_ERASENOW | RDW_UPDATENOW)) eraseNow(window);
  if ((flags & RDW_UPDATENOW) && findWindow(window)) paintNow(window);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!findWindow(window)) return FALSE;
  paintNow(window);
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  Window* w = findWindow(window);
  if (!w || !paint) return nullptr;
  if (w->framePending) {
    // Cleared before sending, so a frame invalidated by the handler stays pending for the next
    // paint.
    w->framePending = false;
    SendMessageA(window, WM_NCPAINT, 1, 0);
    if ((w = findWindow(window)) == nullptr) return nullptr;
  }
  // The update area is validated before WM_ERASEBKGND, as on the platform.
  const RECT update = w->update;
  const bool erase = w->erasePending;
  // Whatever the erase handler invalidates from here on is kept for another WM_PAINT instead of
  // being lost.
  w->update = RECT{0, 0, 0, 0};
  w->erasePending = false;
  w->internalPaint = false;
  const RECT clientInSurface = clientRectInSurface(*w);
  const RECT limit = offsetBy(update, clientInSurface.left, clientInSurface.top);
  const HDC dc = openWindowDC(window, false, &limit);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = update;
  // A nonzero answer means the background is done, so fErase is FALSE; TRUE leaves the erasing to
  // the program.
  if (erase) paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  // The DC alone identifies the paint; closing it presents the clipped area.
  closeDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (!window) return openScreenDC();
  if (!findWindow(window)) return nullptr;
  return openWindowDC(window, false, nullptr);
}

HDC GetWindowDC(HWND window) {
  if (!window) return openScreenDC();
  if (!findWindow(window)) return nullptr;
  return openWindowDC(window, true, nullptr);
}

int ReleaseDC(HWND, HDC dc) { return closeDC(dc) ? 1 : 0; }
