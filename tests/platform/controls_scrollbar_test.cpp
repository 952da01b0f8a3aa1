// The "scrollbar" control: its state rules and geometry, the SBM_* messages behind SetScrollRange
// and SetScrollPos, and the WM_VSCROLL / WM_HSCROLL codes it reports for arrows (repeating on the
// virtual clock while held), pages, the thumb and keys. The toolkit's CppScrollbar swallows the
// release of presses on its bar and paints its own thumb over the control: both are covered.
#include "platform/controls/controls.h"
#include "platform/controls/scroll_geometry.h"
#include "platform/controls/scroll_tracking.h"
#include "tests/platform/controls_test_support.h"

namespace ctltest {
namespace {

using platform::controls::applyScrollInfo;
using platform::controls::positionForThumbOffset;
using platform::controls::ScrollLayout;
using platform::controls::scrollLayout;
using platform::controls::ScrollPart;
using platform::controls::scrollPartAt;
using platform::controls::ScrollState;

// ---------------------------------------------------------------------------------------------
// State rules (SetScrollInfo's), as a table: fields set, then the state read back.
struct InfoCase {
  // Names the row in each failure message, since the five expected numbers alone don't tell which
  // rule broke.
  const char* what;
  ScrollState before;
  // The mask decides which fields count. A row with SIF_POS alone carries nMin and nMax of 0, and
  // its expected range is still the one from `before`.
  SCROLLINFO info;
  int min, max;
  UINT page;
  int pos;
};

class ScrollInfoRules : public ::testing::TestWithParam<InfoCase> {};

// applyScrollInfo changes the state it is given, so the test works on a copy and leaves the shared
// table untouched. All four fields are compared in every row, which also catches a call that
// disturbs a field outside its mask.
TEST_P(ScrollInfoRules, LimitThePageToTheRangeAndThePositionToWhatThePageLeaves) {
  const InfoCase& c = GetParam();
  ScrollState s = c.before;
  applyScrollInfo(s, c.info);
  EXPECT_EQ(s.min, c.min) << c.what;
  EXPECT_EQ(s.max, c.max) << c.what;
  EXPECT_EQ(s.page, c.page) << c.what;
  EXPECT_EQ(s.pos, c.pos) << c.what;
}

// Builds a state exactly as given, with no limiting, so a row can start from any combination. The
// fields not set here, such as disabledArrows, keep ScrollState's defaults; tests that need them
// changed do so afterwards.
ScrollState state(int min, int max, UINT page, int pos) {
  ScrollState s;
  s.min = min;
  s.max = max;
  s.page = page;
  s.pos = pos;
  return s;
}

// With a page, the last position is max - page + 1: for 0 to 99 and a page of 10 that is 90, so 95
// comes back as 90. A page of 50 over 0 to 9 is cut to the range's 10 values, which leaves
// position 0 alone. Without a page the position may reach max itself. A max of 2 under a min of 5
// becomes 5, and the position follows it up from 0.
const InfoCase kInfoCases[] = {
    {"range only", state(0, 0, 0, 0), {sizeof(SCROLLINFO), SIF_RANGE, 0, 10000, 0, 0, 0}, 0, 10000, 0, 0},
    {"position in range", state(0, 10000, 0, 0), {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 2500, 0}, 0, 10000, 0, 2500},
    {"position above the range", state(0, 100, 0, 0), {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 150, 0}, 0, 100, 0, 100},
    {"position below the range", state(10, 100, 0, 50), {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 3, 0}, 10, 100, 0, 10},
    {"a page keeps the last page whole",
     state(0, 99, 0, 0),
     {sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 10, 95, 0},
     0,
     99,
     10,
     90},
    {"page larger than the range", state(0, 9, 0, 5), {sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 50, 0, 0}, 0, 9, 10, 0},
    {"a smaller range pulls the position in",
     state(0, 100, 0, 80),
     {sizeof(SCROLLINFO), SIF_RANGE, 0, 50, 0, 0, 0},
     0,
     50,
     0,
     50},
    {"max below min", state(0, 0, 0, 0), {sizeof(SCROLLINFO), SIF_RANGE, 5, 2, 0, 0, 0}, 5, 5, 0, 5},
};

INSTANTIATE_TEST_SUITE_P(Table, ScrollInfoRules, ::testing::ValuesIn(kInfoCases));

// ---------------------------------------------------------------------------------------------
// Geometry: arrows SM_CYVSCROLL long (vertical) or SM_CXVSCROLL (horizontal), the thumb
// proportional to the page and at least SM_CYVTHUMB.
TEST(ScrollGeometry, ArrowsAtBothEndsAndAThumbProportionalToThePage) {
  // The pixel numbers below hold for arrow metrics of 16, so the layer is reset before anything is
  // laid out.
  wintest::resetLayer();
  const RECT bar{0, 0, 16, 116};  // a shaft of 84 between two 16-pixel arrows
  const ScrollLayout l = scrollLayout(bar, true, state(0, 99, 25, 0));
  EXPECT_EQ(l.lowArrow.top, 0);
  EXPECT_EQ(l.lowArrow.bottom, 16);
  EXPECT_EQ(l.highArrow.top, 100);
  EXPECT_EQ(l.highArrow.bottom, 116);
  EXPECT_EQ(l.shaftStart, 16);
  EXPECT_EQ(l.shaftLength, 84);
  ASSERT_TRUE(l.hasThumb);
  EXPECT_EQ(l.thumbLength, 21);  // 84 * 25 / 100
  EXPECT_EQ(l.thumbStart, 16);
  // 75 is the last position, 99 - 25 + 1. The thumb of 21 then has moved its whole travel of 84 -
  // 21 = 63: it starts at 16 + 63 = 79 and ends at 100, where the high arrow begins.
  const ScrollLayout end = scrollLayout(bar, true, state(0, 99, 25, 75));
  EXPECT_EQ(end.thumbStart + end.thumbLength, 100) << "the last position puts the thumb against the lower arrow";
  // A page of 0 gives no proportion to draw, so the length falls back to the smallest thumb.
  const ScrollLayout noPage = scrollLayout(bar, true, state(0, 10000, 0, 5000));
  EXPECT_EQ(noPage.thumbLength, GetSystemMetrics(SM_CYVTHUMB));
}

TEST(ScrollGeometry, AShortBarSharesItsLengthBetweenTheArrowsAndHasNoThumb) {
  wintest::resetLayer();
  // Two full arrows would need 32 pixels and the bar has 20, so each gets half. That leaves no
  // shaft, and hasThumb must be false although the range is not empty.
  const ScrollLayout l = scrollLayout(RECT{0, 0, 20, 16}, false, state(0, 100, 0, 0));
  EXPECT_EQ(l.lowArrow.right - l.lowArrow.left, 10);
  EXPECT_EQ(l.highArrow.left, 10);
  EXPECT_FALSE(l.hasThumb);
}

TEST(ScrollGeometry, PartsUnderPointsAndPositionsOfThumbOffsets) {
  wintest::resetLayer();
  // The thumb is 21 long with 63 pixels of travel, and position 40 of 75 moves it about 33 pixels
  // along. It covers roughly 49 to 70 in a shaft of 16 to 100, so x 17 and x 98 fall on either
  // side of it, and x 130 is past the bar's end at 116.
  const ScrollState s = state(0, 99, 25, 40);
  const ScrollLayout l = scrollLayout(RECT{0, 0, 116, 16}, false, s);
  const int thumbMiddle = l.thumbStart + l.thumbLength / 2;
  struct Case {
    int x;
    ScrollPart part;
  };
  for (const Case& c :
       {Case{3, ScrollPart::LowArrow}, Case{17, ScrollPart::LowPage}, Case{thumbMiddle, ScrollPart::Thumb},
        Case{98, ScrollPart::HighPage}, Case{110, ScrollPart::HighArrow}, Case{130, ScrollPart::None}})
    EXPECT_EQ(scrollPartAt(l, POINT{c.x, 8}), c.part) << "x " << c.x;
  // Offsets are measured from the start of the shaft, so 0 to 63 covers every position from 0 to
  // 75. Offsets outside that span, as a drag beyond the bar gives, must stop at the first or last
  // position rather than run on.
  const int travel = l.shaftLength - l.thumbLength;
  EXPECT_EQ(positionForThumbOffset(l, s, 0), 0);
  EXPECT_EQ(positionForThumbOffset(l, s, travel), 75);
  EXPECT_EQ(positionForThumbOffset(l, s, travel + 40), 75);
  EXPECT_EQ(positionForThumbOffset(l, s, -5), 0);
}

TEST(ScrollGeometry, WithoutAThumbTheShaftSplitsAtThePosition) {
  wintest::resetLayer();
  ScrollState s = state(0, 10000, 0, 5000);
  // Disabling both arrows takes the thumb away even though the range is wide and the shaft long.
  s.disabledArrows = ESB_DISABLE_BOTH;
  const ScrollLayout l = scrollLayout(RECT{0, 0, 16, 116}, true, s);
  EXPECT_FALSE(l.hasThumb);
  // Without a thumb, thumbStart still has a meaning: it is the point that separates the two page
  // areas. Position 5000 of 10000 lies 42 pixels into the shaft of 84, at y 58, so y 50 pages back
  // and y 70 pages forward.
  EXPECT_EQ(l.thumbStart, 16 + 42);
  EXPECT_EQ(scrollPartAt(l, POINT{8, 50}), ScrollPart::LowPage);
  EXPECT_EQ(scrollPartAt(l, POINT{8, 70}), ScrollPart::HighPage);
}

// Ranges as wide as an int's: the thumb, or the position point without one, lies where the
// position's share of the range puts it. Its place was computed in an int, which a position
// millions from the range's start times a shaft's length overflows.
TEST(ScrollGeometry, AWideRangePlacesTheThumbByItsShareOfTheRange) {
  wintest::resetLayer();
  const RECT bar{0, 0, 16, 1000};
  const struct {
    const char* name;
    ScrollState s;
  } cases[] = {{"a text's lines", state(0, 10000000, 10, 5614769)},
               {"the whole int span", state(-2000000000, 2000000000, 1000, 1500000000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool thumbShown : {true, false}) {
      ScrollState s = c.s;
      if (!thumbShown) s.disabledArrows = ESB_DISABLE_BOTH;
      const ScrollLayout l = scrollLayout(bar, true, s);
      ASSERT_EQ(l.hasThumb, thumbShown);
      // The cast has to come before the subtraction: 1500000000 - (-2000000000) is 3500000000,
      // which is already more than an int holds, before any multiplication.
      const long long offset = static_cast<long long>(s.pos) - s.min;
      // The divisor has to match the distance. A thumb's start moves over the shaft less its own
      // length while the position runs to maxScrollPos; without a thumb the split point uses the
      // whole shaft and runs to max.
      const long long along = thumbShown ? l.shaftLength - l.thumbLength : l.shaftLength;
      const long long over = thumbShown ? static_cast<long long>(maxScrollPos(s)) - s.min
                                        : static_cast<long long>(s.max) - s.min;
      EXPECT_EQ(l.thumbStart, l.shaftStart + offset * along / over);
      // A check that doesn't lean on the formula above: the positions lie about 56% and 87.5% of
      // the way through their ranges, so a wrapped product that landed near or before the start
      // would show here.
      EXPECT_GT(l.thumbStart, l.shaftStart + along / 2) << "past the middle";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The control.
class ScrollBarControl : public ControlsTest {
 protected:
  // The length of 116 is the one used in the geometry tests, so their numbers carry over to the
  // presses: low arrow 0 to 16, shaft 16 to 100, high arrow 100 to 116.
  HWND vertical() { return control("scrollbar", "v", SBS_VERT, 10, 10, GetSystemMetrics(SM_CXVSCROLL), 116); }
  HWND horizontal() { return control("scrollbar", "h", SBS_HORZ, 40, 10, 116, GetSystemMetrics(SM_CYHSCROLL)); }
};

TEST_F(ScrollBarControl, AFreshBarHasAnEmptyRangeAndTheCallsGoThroughItsMessages) {
  HWND bar = vertical();
  // Starting at -1 makes sure the zeros were written by the call and are not left over from here.
  int min = -1, max = -1;
  ASSERT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
  // Tracing starts after the first GetScrollRange, so that call's message is not in the list
  // compared below.
  wintest::traceMessages(true);
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 10000, TRUE));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 2500, TRUE), 0) << "answers the previous position";
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2500);
  // 20000 is beyond the range and is stored as 10000, but the answer is the position before the
  // call, 2500.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 20000, TRUE), 2500);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10000);
  std::vector<UINT> sent;
  for (const auto& t : wintest::takeTrace())
    if (t.window == bar && t.event == platform::MessageEvent::Sent && t.message >= SBM_SETPOS &&
        t.message <= SBM_GETSCROLLINFO)
      sent.push_back(t.message);
  EXPECT_EQ(sent, (std::vector<UINT>{SBM_SETRANGEREDRAW, SBM_SETPOS, SBM_GETPOS, SBM_SETPOS, SBM_GETPOS}))
      << "a subclass sees every call";
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nMax, 10000);
  EXPECT_EQ(info.nPos, 10000);
}

struct PressCase {
  const char* what;
  bool verticalBar;
  int x, y;                // the press, in the bar's client coordinates
  uint64_t holdMs;         // how long the button stays down (0: released at once)
  std::vector<int> codes;  // reported to the parent, in order
};

class ScrollBarPresses : public ScrollBarControl, public ::testing::WithParamInterface<PressCase> {};

// The press runs in the bar's own loop, so the release must already be on its way before
// runUntilIdle: either sent at once or set on a timer that fires inside that loop. Afterwards
// neither the capture nor the repeat timer may be left behind.
TEST_P(ScrollBarPresses, ReportTheirCodesRepeatWhileHeldAndEndWithEndScroll) {
  const PressCase& c = GetParam();
  HWND bar = c.verticalBar ? vertical() : horizontal();
  SetScrollRange(bar, SB_CTL, 0, 10000, TRUE);
  // The middle of the range leaves shaft on both sides of the thumb, so one setup serves the page
  // rows in both directions.
  SetScrollPos(bar, SB_CTL, 5000, TRUE);
  wintest::runUntilIdle();
  seen().clear();
  wintest::mouseDown(bar, c.x, c.y);
  if (c.holdMs == 0)
    wintest::mouseUp(bar, c.x, c.y);
  else
    after(static_cast<UINT>(c.holdMs), [=] { wintest::mouseUp(bar, c.x, c.y); });
  wintest::runUntilIdle();
  EXPECT_EQ(scrollCodes(bar), c.codes) << c.what;
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5000) << "the control never moves its own position";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(wintest::liveTimerCount(), 0);
}

// A held arrow reports at once, again after 200 ms and then every 50 ms, which is why a release at
// 199 ms yields a single line code. In the page rows, y 30 and y 90 lie before and after the
// smallest thumb, which sits near the middle of the shaft for position 5000.
const PressCase kPressCases[] = {
    {"up arrow, clicked", true, 8, 5, 0, {SB_LINEUP, SB_ENDSCROLL}},
    {"down arrow, clicked", true, 8, 110, 0, {SB_LINEDOWN, SB_ENDSCROLL}},
    {"left arrow, clicked", false, 5, 8, 0, {SB_LINELEFT, SB_ENDSCROLL}},
    {"right arrow, clicked", false, 110, 8, 0, {SB_LINERIGHT, SB_ENDSCROLL}},
    {"up arrow held 199 ms: no repeat yet", true, 8, 5, 199, {SB_LINEUP, SB_ENDSCROLL}},
    // At 0, then 200, 250, 300 and 350; the release, armed first, beats the repeat due at 400.
    {"down arrow held 400 ms",
     true,
     8,
     110,
     400,
     {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}},
    {"shaft before the position (no page: the smallest thumb)", true, 8, 30, 0, {SB_PAGEUP, SB_ENDSCROLL}},
    {"shaft after the position", true, 8, 90, 0, {SB_PAGEDOWN, SB_ENDSCROLL}},
};

INSTANTIATE_TEST_SUITE_P(Table, ScrollBarPresses, ::testing::ValuesIn(kPressCases));

// Leaving the arrow silences the repeat without ending the press: SB_ENDSCROLL comes from the
// release alone. Coming back needs no new 200 ms delay, as the codes at 400 and 450 show.
TEST_F(ScrollBarControl, TheRepeatStopsWhileThePointerIsOffTheArrowAndResumesWhenItComesBack) {
  HWND bar = vertical();
  SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
  wintest::runUntilIdle();
  seen().clear();
  after(210, [=] { wintest::moveMouse(bar, 8, 60); });   // after the first repeat, onto the shaft
  // Armed before the press, so at 400 ms this move fires ahead of the repeat due at the same
  // moment. Armed later, it could lose that tie and the expected list would be one SB_LINEDOWN
  // shorter.
  after(400, [=] { wintest::moveMouse(bar, 8, 110); });  // back on the arrow
  after(460, [=] { wintest::mouseUp(bar, 8, 110); });
  wintest::mouseDown(bar, 8, 110);
  wintest::runUntilIdle();
  // 0 and 200 before leaving; nothing at 250, 300, 350 while off; 400 (just after the move back)
  // and 450.
  const std::vector<int> expected{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL};
  EXPECT_EQ(scrollCodes(bar), expected);
}

TEST_F(ScrollBarControl, ArrowAndPageKeysReportTheirCodesAndTheReleaseEndsTheScroll) {
  HWND bar = vertical();
  // Keys go to the window with the focus, so the bar must have it before the first key.
  SetFocus(bar);
  wintest::runUntilIdle();
  seen().clear();
  struct Case {
    BYTE key;
    int code;
  };
  // A vertical bar takes the left and right keys too, with the same codes as up and down.
  // SB_LINELEFT and SB_LINERIGHT have the same values as SB_LINEUP and SB_LINEDOWN.
  for (const Case& c :
       {Case{VK_UP, SB_LINEUP}, Case{VK_LEFT, SB_LINEUP}, Case{VK_DOWN, SB_LINEDOWN}, Case{VK_RIGHT, SB_LINEDOWN},
        Case{VK_PRIOR, SB_PAGEUP}, Case{VK_NEXT, SB_PAGEDOWN}, Case{VK_HOME, SB_TOP}, Case{VK_END, SB_BOTTOM}}) {
    seen().clear();
    wintest::pressKey(c.key);
    wintest::runUntilIdle();
    EXPECT_EQ(scrollCodes(bar), (std::vector<int>{c.code, SB_ENDSCROLL})) << "key " << int(c.key);
  }
  seen().clear();
  // A key without a scroll meaning must not produce a lone SB_ENDSCROLL on its release either.
  wintest::pressKey('A');
  wintest::runUntilIdle();
  EXPECT_TRUE(scrollCodes(bar).empty());
}

// The drag keeps the 4 pixels between the thumb's top and the press. At y 41 the thumb starts at
// 37, 21 of 63 pixels along, which gives 75 * 21 / 63 = 25. At y 200 the offset is far past 63 and
// stops at 75.
TEST_F(ScrollBarControl, AThumbDragReportsTrackPositionsThenThePositionAndTheEnd) {
  HWND bar = vertical();  // shaft 84 pixels from y 16
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 0, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);  // thumb 21 long at the top of the shaft
  wintest::runUntilIdle();
  seen().clear();
  wintest::mouseDown(bar, 8, 20);   // 4 pixels into the thumb
  wintest::moveMouse(bar, 8, 41);   // thumb start 37: 21 of 63 pixels of travel
  wintest::moveMouse(bar, 8, 200);  // beyond the end: the last position
  wintest::mouseUp(bar, 8, 200);
  wintest::runUntilIdle();
  // Pairs are collected here because scrollCodes drops the high word, which carries the position
  // for the two thumb codes.
  std::vector<std::pair<int, int>> got;
  for (const wmtest::Seen& s : seen())
    if (s.message == WM_VSCROLL && s.lParam == reinterpret_cast<LPARAM>(bar))
      got.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
  const std::vector<std::pair<int, int>> expected{
      {SB_THUMBTRACK, 25}, {SB_THUMBTRACK, 75}, {SB_THUMBPOSITION, 75}, {SB_ENDSCROLL, 0}};
  EXPECT_EQ(got, expected);
  // The drag only reports. The stored position changes when the parent answers with SetScrollPos,
  // and this parent doesn't.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

// CppScrollbar answers WM_LBUTTONUP and WM_MOUSEMOVE itself (returning 0) and passes arrow presses
// on: the press must still end, because the bar's own loop takes the release.
LRESULT CALLBACK swallowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the early return, so that a release or move dispatched to this procedure would
  // be seen by the last check of the test below.
  seen().push_back(wmtest::Seen{window, message, wParam, lParam, false, false, false});
  if (message == WM_LBUTTONUP || message == WM_MOUSEMOVE) return 0;
  return CallWindowProcA(platform::controls::scrollBarProc, window, message, wParam, lParam);
}

TEST_F(ScrollBarControl, APressEndsEvenUnderASubclassThatSwallowsReleases) {
  HWND bar = vertical();
  SetWindowLongA(bar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(swallowingProc));
  seen().clear();
  wintest::mouseDown(bar, 8, 5);
  wintest::moveMouse(bar, 8, 6);
  wintest::mouseUp(bar, 8, 6);
  wintest::runUntilIdle();
  EXPECT_EQ(scrollCodes(bar), (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(wmtest::messages(bar, {WM_LBUTTONUP, WM_MOUSEMOVE}).empty()) << "the loop took them";
}

TEST_F(ScrollBarControl, DisabledArrowsTakeNoPress) {
  HWND bar = vertical();
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(bar, 8, 5);
  wintest::click(bar, 8, 110);
  wintest::runUntilIdle();
  // The list holds the second click's codes alone. The click on the disabled up arrow adds
  // nothing, not even an SB_ENDSCROLL.
  EXPECT_EQ(scrollCodes(bar), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBarControl, ArrowsAreRaisedButtonsAndABarWithoutAPageShowsTheSmallestThumb) {
  // A green shaft can't be mistaken for a button face or edge, so the pixel checks tell the
  // thumb's end from the shaft's start.
  wintest::setSysColor(COLOR_SCROLLBAR, RGB(0, 128, 0));
  HWND bar = vertical();
  SetScrollRange(bar, SB_CTL, 0, 10000, TRUE);
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  wintest::runUntilIdle();
  EXPECT_EQ(wintest::pixel(bar, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(wintest::pixel(bar, 15, 15), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(wintest::pixel(bar, 4, 8), GetSysColor(COLOR_BTNFACE));
  // The smallest thumb at the top of the shaft, then the shaft's colour (the default
  // WM_CTLCOLORSCROLLBAR).
  const int thumbEnd = 16 + GetSystemMetrics(SM_CYVTHUMB);
  EXPECT_EQ(wintest::pixel(bar, 0, 16), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(wintest::pixel(bar, 15, thumbEnd - 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_TRUE(allPixels(bar, RECT{2, thumbEnd, 14, thumbEnd + 20}, GetSysColor(COLOR_SCROLLBAR)));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 2500, 0, 0};
  // No runUntilIdle follows: the pixel is read straight after the call, so the redraw asked for
  // with TRUE must already show.
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  // 84 * 2500 / 10001 = 20 pixels long: its face reaches past the smallest thumb.
  EXPECT_EQ(wintest::pixel(bar, 6, 33), GetSysColor(COLOR_BTNFACE)) << "a thumb of the page, drawn at once";
}

TEST_F(ScrollBarControl, ThePressedArrowLooksPushedWhileHeld) {
  HWND bar = vertical();
  wintest::mouseDown(bar, 8, 5);
  bool checked = false;
  // The pushed look exists only while the press loop runs, so it is checked from the idle handler,
  // which also sends the release that lets the loop end. The flag keeps the checks and the release
  // to one round, and the test reads it afterwards to be sure the handler ran at all.
  wintest::setIdleHandler([&] {
    if (checked) return false;
    checked = true;
    EXPECT_EQ(wintest::pixel(bar, 1, 1), GetSysColor(COLOR_BTNFACE)) << "no raised edge while pushed";
    EXPECT_EQ(wintest::pixel(bar, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    wintest::mouseUp(bar, 8, 5);
    return true;
  });
  wintest::runUntilIdle();
  EXPECT_TRUE(checked);
  EXPECT_EQ(wintest::pixel(bar, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(ScrollBarControl, WindowBarsOfOrdinaryWindowsAreRefusedLoudly) {
  HWND plain = wmtest::child(parent, 0, 0, 50, 50, "Rec", WS_VISIBLE | WS_VSCROLL);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 10, 0, 0, 0};
  // Both calls run under one capture, so the message may come from either of them.
  testing::internal::CaptureStderr();
  EXPECT_EQ(SetScrollInfo(plain, SB_VERT, &info, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &info));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("only for the edit and list box controls"), std::string::npos) << said;
}

}  // namespace
}  // namespace ctltest
