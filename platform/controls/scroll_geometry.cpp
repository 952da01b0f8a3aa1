// Scroll-bar state rules and the layout of a bar's parts.
#include "platform/controls/scroll_geometry.h"

#include <algorithm>

namespace platform::controls {

// The position is the first unit shown, and the last one, pos + page - 1, must not pass max. For 0
// to 100 with a page of 10 that gives 91; pages of 0 and 1 both give 100. The result never falls
// below min, which the clamp in applyScrollInfo relies on.
int maxScrollPos(const ScrollState& s) {
  const int pageSpan = s.page > 0 ? static_cast<int>(s.page) - 1 : 0;
  return std::max(s.min, s.max - pageSpan);
}

bool scrollNeeded(const ScrollState& s) {
  if (s.max <= s.min) return false;
  // The difference is taken in 64 bits because a range across the whole int span does not fit in
  // an int.
  return s.page == 0 || static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min;
}

bool applyScrollInfo(ScrollState& s, const SCROLLINFO& info) {
  // Changes are judged against this copy after limiting, so asking for 200 on a bar already at its
  // limit of 91 counts as no change.
  const ScrollState before = s;
  if (info.fMask & SIF_RANGE) {
    s.min = info.nMin;
    // A maximum below the minimum is raised to it: 10 and 5 become 10 and 10, a range that needs
    // no scrolling.
    s.max = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) s.page = info.nPage;
  // Both ends count, so 0 to 100 holds 101 units and a page of 500 is cut to 101, which leaves 0
  // as the only position.
  const long long span = static_cast<long long>(s.max) - s.min + 1;
  if (static_cast<long long>(s.page) > span) s.page = static_cast<UINT>(span);
  if (info.fMask & SIF_POS) s.pos = info.nPos;
  // This runs even without SIF_POS, and after range and page are final: shrinking 0 to 100 down to
  // 0 to 50 moves a position of 80 to 50.
  s.pos = std::clamp(s.pos, s.min, maxScrollPos(s));
  return s.min != before.min || s.max != before.max || s.page != before.page || s.pos != before.pos;
}

void readScrollInfo(const ScrollState& s, SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    info.nMin = s.min;
    info.nMax = s.max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = s.page;
  if (info.fMask & SIF_POS) info.nPos = s.pos;
  // Outside a drag trackPos is left over from an earlier one, so the plain position is given
  // instead.
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = s.dragging ? s.trackPos : s.pos;
}

namespace {

// A rectangle of the bar between two points along its axis.
RECT span(const RECT& bar, bool vertical, int from, int to) {
  return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

// How far a position lies past the range's start, in a width that a range of the whole int
// span and its product with a shaft's length fit in.
long long offsetOf(int position, const ScrollState& s) { return static_cast<long long>(position) - s.min; }

}  // namespace

ScrollLayout scrollLayout(const RECT& bar, bool vertical, const ScrollState& s) {
  ScrollLayout l;
  l.vertical = vertical;
  l.bar = bar;
  const int start = vertical ? bar.top : bar.left;
  const int length = std::max(0, vertical ? bar.bottom - bar.top : bar.right - bar.left);
  int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXVSCROLL);
  // A bar of 21 pixels with arrows of 16 gets two of 10 and a shaft of 1.
  if (2 * arrow > length) arrow = length / 2;
  l.lowArrow = span(bar, vertical, start, start + arrow);
  l.highArrow = span(bar, vertical, start + length - arrow, start + length);
  l.shaftStart = start + arrow;
  l.shaftLength = length - 2 * arrow;
  l.shaft = span(bar, vertical, l.shaftStart, l.shaftStart + l.shaftLength);

  const int shown = s.dragging ? s.trackPos : s.pos;
  const long long positions = static_cast<long long>(maxScrollPos(s)) - s.min;
  const int minThumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  l.hasThumb = scrollNeeded(s) && s.disabledArrows != ESB_DISABLE_BOTH && l.shaftLength >= minThumb;
  if (!l.hasThumb) {
    // The position point splits the shaft into its two page areas.
    const long long range = static_cast<long long>(s.max) - s.min;
    // With the range 0 to 100, position 25 and a shaft of 200 pixels, the split lies 50 pixels in.
    l.thumbStart = l.shaftStart + (range > 0 ? static_cast<int>(offsetOf(shown, s) * l.shaftLength / range) : 0);
    l.thumbLength = 0;
    return l;
  }
  const long long range = static_cast<long long>(s.max) - s.min + 1;
  // For 0 to 100, a page of 10 and a shaft of 200 pixels, this is 200 * 10 / 101 = 19.
  int thumb = s.page > 0 ? static_cast<int>(l.shaftLength * static_cast<long long>(s.page) / range) : minThumb;
  // The bounds are in order because hasThumb already requires a shaft at least minThumb long.
  thumb = std::clamp(thumb, minThumb, l.shaftLength);
  const int travel = l.shaftLength - thumb;
  l.thumbLength = thumb;
  // The thumb moves over what it leaves free of the shaft: a thumb of 19 in 200 pixels travels
  // 181. Position 45 of 91 puts it 89 pixels in, and position 91 brings it exactly to the end.
  l.thumbStart = l.shaftStart + (positions > 0 ? static_cast<int>(offsetOf(shown, s) * travel / positions) : 0);
  l.thumb = span(bar, vertical, l.thumbStart, l.thumbStart + thumb);
  return l;
}

ScrollPart scrollPartAt(const ScrollLayout& l, POINT p) {
  if (!PtInRect(&l.bar, p)) return ScrollPart::None;
  if (PtInRect(&l.lowArrow, p)) return ScrollPart::LowArrow;
  if (PtInRect(&l.highArrow, p)) return ScrollPart::HighArrow;
  const int along = l.vertical ? p.y : p.x;
  // The point is already known to lie in the bar, so its place along the axis is enough from here
  // on.
  if (l.hasThumb && along >= l.thumbStart && along < l.thumbStart + l.thumbLength) return ScrollPart::Thumb;
  return along < l.thumbStart ? ScrollPart::LowPage : ScrollPart::HighPage;
}

int positionForThumbOffset(const ScrollLayout& l, const ScrollState& s, int offset) {
  const int travel = l.shaftLength - l.thumbLength;
  // A thumb that fills the shaft cannot move, and the division below needs a travel above 0.
  if (travel <= 0) return s.min;
  const long long positions = static_cast<long long>(maxScrollPos(s)) - s.min;
  // The pointer may be dragged far past the bar, so the offset is held to the thumb's travel. With
  // travel 181 and 91 positions, offset 89 gives (8099 + 90) / 181 = 45, the position scrollLayout
  // drew there.
  const int clamped = std::clamp(offset, 0, travel);
  // Rounded to the nearest position, so that every pixel of travel reaches its position.
  return s.min + static_cast<int>((clamped * positions + travel / 2) / travel);
}

int scrollCodeOf(ScrollPart part) {
  switch (part) {
    // SB_LINELEFT and the other horizontal codes have the same values as the vertical ones, so one
    // mapping serves both directions.
    case ScrollPart::LowArrow: return SB_LINEUP;
    case ScrollPart::HighArrow: return SB_LINEDOWN;
    case ScrollPart::LowPage: return SB_PAGEUP;
    case ScrollPart::HighPage: return SB_PAGEDOWN;
    default: return -1;
  }
}

}  // namespace platform::controls
