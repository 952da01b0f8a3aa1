// The rectangle helpers of the API (inclusive-exclusive rectangles).
#include <algorithm>

#include "platform/window/geometry.h"

// Does the API's rectangle arithmetic on plain RECT values, with the geometry helpers in platform
// deciding emptiness, containment, intersection and union. The functions that write a rectangle
// check their pointers first, so a null argument gives FALSE and leaves the output untouched. The
// set operations compute their result before storing it, and their return value says whether that
// result has any area.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}

// A null pointer counts as empty, so the answer here is TRUE where the writing functions return
// FALSE.
BOOL IsRectEmpty(const RECT* rect) { return !rect || platform::isEmpty(*rect); }

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) { return rect && platform::contains(*rect, point); }

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = platform::offsetBy(*rect, dx, dy);
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  *out = platform::intersection(*a, *b);
  return !platform::isEmpty(*out);
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  *out = platform::unionOf(*a, *b);
  // An empty union is stored as all zeros, so callers see one form of empty.
  if (platform::isEmpty(*out)) *out = RECT{0, 0, 0, 0};
  return !platform::isEmpty(*out);
}

BOOL SubtractRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // The result is a rectangle only when b covers a whole side of a; otherwise a stays.
  RECT r = *a;
  const RECT cut = platform::intersection(*a, *b);
  if (!platform::isEmpty(cut)) {
    const bool fullWidth = cut.left == a->left && cut.right == a->right;
    const bool fullHeight = cut.top == a->top && cut.bottom == a->bottom;
    if (fullWidth && fullHeight) {
      r = RECT{0, 0, 0, 0};
    } else if (fullWidth && cut.top == a->top) {
      // With a = {0,0,10,10} and b = {0,0,10,4}, cut spans the full width at the top, so top
      // becomes 4 and {0,4,10,10} remains.
      r.top = cut.bottom;
    } else if (fullWidth && cut.bottom == a->bottom) {
      r.bottom = cut.top;
    } else if (fullHeight && cut.left == a->left) {
      r.left = cut.right;
    } else if (fullHeight && cut.right == a->right) {
      r.right = cut.left;
    }
  }
  *out = r;
  return !platform::isEmpty(r);
}
