// Painting: update areas, WM_PAINT and WM_ERASEBKGND timing, clipping, DCs, pixels and PNG output.
#include <gd.h>
#include <unistd.h>

#include <cstdio>

#include "wm_test_support.h"

namespace wmtest {
namespace {

// Every test starts from the same picture: `kid` covers client pixels (20, 10) to (59, 39) of
// `top`, and the record of messages is empty. Coordinates and message lists in the tests below
// rely on both.
class Painting : public WindowManagerTest {
 protected:
  // A shown top level with a child, both painted once, and nothing pending.
  void SetUp() override {
    WindowManagerTest::SetUp();
    // Set before the windows exist, so their first erase already uses it. The colour differs from
    // the default white, so a pixel showing it was filled through the window colour and not just
    // left blank.
    wintest::setSysColor(COLOR_WINDOW, kWindowColour);
    top = topLevel("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    kid = child(top, 20, 10, 40, 30);
    wintest::runUntilIdle();
    seen().clear();
  }
  static constexpr COLORREF kWindowColour = RGB(250, 240, 230);
  HWND top = nullptr;
  HWND kid = nullptr;
};

// Paints the window's whole client area in one colour from its WM_PAINT and records rcPaint.
void paintWith(HWND w, COLORREF colour, RECT* rcPaint = nullptr, BOOL* fErase = nullptr) {
  // The lambda copies the pointers, not what they point to. The caller's variables must live until
  // the last paint, which usually happens in a later runUntilIdle().
  react(w, WM_PAINT, [=](HWND self, UINT, WPARAM, LPARAM, LRESULT* r) {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update area. Without it the window would stay invalid and
    // WM_PAINT would keep coming.
    HDC dc = BeginPaint(self, &ps);
    if (rcPaint) *rcPaint = ps.rcPaint;
    if (fErase) *fErase = ps.fErase;
    RECT all;
    GetClientRect(self, &all);
    HBRUSH brush = CreateSolidBrush(colour);
    // Fills the whole client area on purpose: whatever keeps its old colour was protected by the
    // clipping to the update area, and the tests read that back.
    FillRect(dc, &all, brush);
    EndPaint(self, &ps);
    DeleteObject(brush);
    *r = 0;
    return true;
  });
}

TEST_F(Painting, InvalidatedWindowsPaintFromTheLoopAndEraseWithTheClassBrush) {
  InvalidateRect(top, nullptr, TRUE);
  // Invalidating only marks the area; nothing is delivered until the loop runs.
  EXPECT_EQ(describe(messages()), "");
  wintest::runUntilIdle();
  // The erase comes second because it is sent from inside the paint, when BeginPaint finds one
  // pending. Invalidating with FALSE leaves it out, as the last check shows.
  EXPECT_EQ(describe(messages(top, {WM_PAINT, WM_ERASEBKGND})), "WM_PAINT WM_ERASEBKGND");
  EXPECT_EQ(wintest::pixel(top, 100, 100), kWindowColour);
  seen().clear();
  InvalidateRect(top, nullptr, FALSE);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(top, {WM_PAINT, WM_ERASEBKGND})), "WM_PAINT");
}

// The two rectangles touch neither each other nor the corner (100, 90), yet the paint area is
// their bounding box: left and bottom from `a`, top and right from `b`, giving (100, 90, 130,
// 105).
TEST_F(Painting, ThePaintAreaIsTheUnionOfTheInvalidatedRectanglesAndClipsTheDrawing) {
  RECT rcPaint{};
  paintWith(top, RGB(255, 0, 0), &rcPaint);
  const RECT a{100, 100, 110, 105}, b{120, 90, 130, 100};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, FALSE);
  wintest::runUntilIdle();
  EXPECT_EQ(rcPaint.left, 100);
  EXPECT_EQ(rcPaint.top, 90);
  EXPECT_EQ(rcPaint.right, 130);
  EXPECT_EQ(rcPaint.bottom, 105);
  // This pixel lies in neither rectangle and is still painted, so the clip is the bounding box
  // too. The next one is the last pixel inside, and the two after it are just outside.
  EXPECT_EQ(wintest::pixel(top, 100, 90), RGB(255, 0, 0));
  EXPECT_EQ(wintest::pixel(top, 129, 104), RGB(255, 0, 0));
  EXPECT_EQ(wintest::pixel(top, 130, 104), kWindowColour);
  EXPECT_EQ(wintest::pixel(top, 99, 95), kWindowColour);
}

TEST_F(Painting, ParentsPaintBeforeChildrenAndChildrenStayInsideTheirRectangles) {
  paintWith(top, RGB(0, 255, 0));
  paintWith(kid, RGB(0, 0, 255));
  // Only the parent is invalidated. It has no WS_CLIPCHILDREN, so the area reaches the child, and
  // the parent fills under it first.
  InvalidateRect(top, nullptr, FALSE);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(pairs({WM_PAINT})),
            describe(std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}, {kid, WM_PAINT}}));
  // The four points straddle the child's edges: 20 + 40 = 60 is the first column outside it, so 59
  // is still blue. The fifth check reads the corner again in the child's own coordinates.
  EXPECT_EQ(wintest::pixel(top, 19, 10), RGB(0, 255, 0));
  EXPECT_EQ(wintest::pixel(top, 20, 10), RGB(0, 0, 255));
  EXPECT_EQ(wintest::pixel(top, 59, 39), RGB(0, 0, 255));
  EXPECT_EQ(wintest::pixel(top, 60, 39), RGB(0, 255, 0));
  EXPECT_EQ(wintest::pixel(kid, 0, 0), RGB(0, 0, 255));
}

// An information popup shows, draws once through GetDC, then calls UpdateWindow: the drawing stays.
TEST_F(Painting, ShowingErasesAtOnceAndTheFollowingPaintDoesNotEraseAgain) {
  HWND popup = CreateWindowExA(0, "Rec", "", WS_POPUP | WS_BORDER, 300, 300, 80, 60, top, nullptr, nullptr, nullptr);
  ShowWindow(popup, SW_SHOW);
  // Showing erases straight away but leaves the WM_PAINT pending, without an erase.
  EXPECT_EQ(describe(messages(popup, {WM_ERASEBKGND, WM_PAINT})), "WM_ERASEBKGND");
  EXPECT_EQ(wintest::pixel(popup, 10, 10), kWindowColour);
  HDC dc = GetDC(popup);
  HBRUSH icon = CreateSolidBrush(RGB(1, 2, 3));
  const RECT iconRect{2, 2, 34, 34};
  FillRect(dc, &iconRect, icon);
  ReleaseDC(popup, dc);
  DeleteObject(icon);
  seen().clear();
  // Were the erase repeated here, the square drawn above would go back to the window colour; pixel
  // (10, 10) lies inside it.
  UpdateWindow(popup);
  EXPECT_EQ(describe(messages(popup, {WM_ERASEBKGND, WM_PAINT})), "WM_PAINT");
  EXPECT_EQ(wintest::pixel(popup, 10, 10), RGB(1, 2, 3));
}

TEST_F(Painting, UpdateWindowPaintsAtOnceChildrenIncludedAndOnlyWhatIsPending) {
  // Nothing is pending yet, so the call must send nothing at all.
  UpdateWindow(top);
  EXPECT_EQ(describe(messages()), "");
  InvalidateRect(top, nullptr, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(describe(pairs({WM_PAINT})),
            describe(std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}, {kid, WM_PAINT}}));
  MSG msg;
  // The paint went directly to the window procedures, so no WM_PAINT may be left for the loop to
  // find.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Painting, RedrawOffHoldsPaintingAndOnRepaintsTheWholeWindow) {
  SendMessageA(kid, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(kid, nullptr, TRUE);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(kid, {WM_PAINT})), "");
  // Nothing is invalidated after this, so switching redraw back on must by itself bring a paint
  // with an erase.
  SendMessageA(kid, WM_SETREDRAW, TRUE, 0);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(kid, {WM_PAINT, WM_ERASEBKGND})), "WM_PAINT WM_ERASEBKGND");
}

TEST_F(Painting, ShowingAParentThatClipsChildrenStillPaintsTheChildren) {
  HWND clipping = CreateWindowExA(0, "Rec", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
  HWND inside = child(clipping, 10, 10, 20, 20);
  ShowWindow(clipping, SW_SHOW);
  wintest::runUntilIdle();
  // The erase is first because showing erases at once, while the paint waits for the loop.
  EXPECT_EQ(describe(messages(inside, {WM_ERASEBKGND, WM_PAINT})), "WM_ERASEBKGND WM_PAINT");
  seen().clear();
  // Once everything is shown, a parent with WS_CLIPCHILDREN keeps its invalidation to itself;
  // compare the parent without that style, whose child is painted too.
  InvalidateRect(clipping, nullptr, TRUE);
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(inside, {WM_ERASEBKGND, WM_PAINT})), "");
}

TEST_F(Painting, HiddenWindowsKeepNoUpdateArea) {
  ShowWindow(kid, SW_HIDE);
  // Lets the parent finish any repainting caused by hiding the child before the record is cleared.
  wintest::runUntilIdle();
  seen().clear();
  InvalidateRect(kid, nullptr, TRUE);
  RECT update;
  // The request is dropped, not saved for later: the hidden window has no update area even right
  // after InvalidateRect.
  EXPECT_FALSE(GetUpdateRect(kid, &update, FALSE));
  wintest::runUntilIdle();
  EXPECT_EQ(describe(messages(kid)), "");
}

TEST_F(Painting, HidingAChildRepaintsItsParentUnderneath) {
  paintWith(kid, RGB(0, 0, 255));
  InvalidateRect(kid, nullptr, FALSE);
  wintest::runUntilIdle();
  ASSERT_EQ(wintest::pixel(top, 30, 20), RGB(0, 0, 255));
  ShowWindow(kid, SW_HIDE);
  // Read without running the loop, so the parent's background has to be restored during ShowWindow
  // itself. The ASSERT before it makes sure there was blue to remove.
  EXPECT_EQ(wintest::pixel(top, 30, 20), kWindowColour);
}

TEST_F(Painting, GrowingAWindowWithoutRedrawStylesPaintsOnlyTheNewStrip) {
  RECT rcPaint{};
  paintWith(top, RGB(9, 9, 9), &rcPaint);
  RECT before;
  GetClientRect(top, &before);
  RECT window;
  GetWindowRect(top, &window);
  // Only the width grows, by 30. The frame keeps its size, so the client area gains the same 30
  // columns, and the paint area must start at the old right edge instead of at 0.
  SetWindowPos(top, nullptr, 0, 0, window.right - window.left + 30, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  wintest::runUntilIdle();
  EXPECT_EQ(rcPaint.left, before.right);
  EXPECT_EQ(rcPaint.right, before.right + 30);
  EXPECT_EQ(rcPaint.top, 0);
}

TEST_F(Painting, DeviceContextsKnowTheirWindowAndTheScreenHasOne) {
  HDC dc = GetDC(kid);
  EXPECT_EQ(WindowFromDC(dc), kid);
  EXPECT_EQ(ReleaseDC(kid, dc), 1);
  // A DC can be released only once; the second call reports 0.
  EXPECT_EQ(ReleaseDC(kid, dc), 0);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(WindowFromDC(screen), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // The window DC starts at the window's corner, over its frame.
  HDC whole = GetWindowDC(top);
  SetPixel(whole, 0, 0, RGB(7, 7, 7));
  ReleaseDC(top, whole);
  RECT r;
  GetWindowRect(top, &r);
  // The pixel set at (0, 0) of this DC shows up at the corner of the window rectangle, not at the
  // corner of the client area.
  EXPECT_EQ(wintest::screenPixel(r.left, r.top), RGB(7, 7, 7));
}

TEST_F(Painting, DefaultEraseFillsTheDcItIsGiven) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
  HGDIOBJ old = SelectObject(memory, bitmap);
  EXPECT_EQ(SendMessageA(kid, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
  // The child's client area is 40 by 30, so (39, 29) is its last pixel. It is read from the
  // bitmap, which shows that the erase drew into the DC passed in wParam and not on the screen.
  EXPECT_EQ(GetPixel(memory, 39, 29), kWindowColour);
  // The bitmap has to be deselected before it can be deleted, and the memory DC goes after that.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  HWND plain = child(top, 0, 0, 5, 5, "RecPlain");
  // An answer of 0 means the background was not erased.
  EXPECT_EQ(SendMessageA(plain, WM_ERASEBKGND, 0, 0), 0);
}

TEST_F(Painting, SystemColoursAndMetricsComeFromOneTableThatTestsChange) {
  // Drops the window colour set by the fixture, so the values below are the layer's defaults.
  wintest::resetLayer();
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(GetSystemMetrics(SM_CYVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  // Makes two colours equal that differ by default, so the inequality after the second reset
  // proves that the change was undone.
  wintest::setSysColor(COLOR_BTNFACE, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
  wintest::setSystemMetric(SM_CYMENU, 23);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 23);
  const INT index = COLOR_WINDOW;
  const COLORREF colour = RGB(1, 1, 1);
  // The program's own way to change a colour has to reach the same table that the test helpers
  // write and GetSysColor reads.
  SetSysColors(1, &index, &colour);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 1, 1));
  wintest::resetLayer();
  EXPECT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
}

// Minimised, a top level is its caption bar along the screen's bottom, with no client area.
TEST_F(Painting, AMinimisedWindowIsACaptionBarAtTheBottomAndComesBack) {
  RECT normal, client;
  GetWindowRect(top, &normal);
  GetClientRect(top, &client);
  wintest::minimizeWindow(top);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_TRUE(IsWindowVisible(top));
  std::vector<WPARAM> kinds;
  for (const Seen& s : seen())
    if (s.window == top && s.message == WM_SIZE) kinds.push_back(s.wParam);
  // The record was empty before, so this demands exactly one WM_SIZE, of the minimised kind.
  EXPECT_EQ(kinds, std::vector<WPARAM>{SIZE_MINIMIZED});
  RECT small, bar;
  GetClientRect(top, &small);
  EXPECT_EQ(small.bottom, 0);
  GetWindowRect(top, &bar);
  EXPECT_EQ(bar.right - bar.left, GetSystemMetrics(SM_CXMINIMIZED));
  EXPECT_EQ(bar.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(bar.left + 5, bar.top + 5)), HTCAPTION);
  wintest::runUntilIdle();
  // Forgets the minimising WM_SIZE, so the loop at the end sees only those sent by the restore.
  seen().clear();
  wintest::restoreWindow(top);
  EXPECT_FALSE(IsIconic(top));
  RECT back, backClient;
  GetWindowRect(top, &back);
  GetClientRect(top, &backClient);
  EXPECT_TRUE(EqualRect(&back, &normal));
  EXPECT_TRUE(EqualRect(&backClient, &client));
  // Without this, a restore that sent no WM_SIZE would pass, because the loop below would have
  // nothing to check.
  ASSERT_FALSE(messages(top, {WM_SIZE}).empty());
  for (const Seen& s : seen())
    if (s.window == top && s.message == WM_SIZE) {
      EXPECT_EQ(s.wParam, static_cast<WPARAM>(SIZE_RESTORED));
      EXPECT_EQ(s.lParam, MAKELPARAM(client.right, client.bottom));
    }
}

TEST_F(Painting, SetMenuShrinksTheClientAreaAtOnce) {
  RECT before, after;
  GetClientRect(top, &before);
  seen().clear();
  // The handle is built from a number and not by CreateMenu. Having a menu is enough to take
  // SM_CYMENU, 19 by default, from the client height, and WM_SIZE arrives without running the
  // loop.
  SetMenu(top, platform::handleOf<HMENU>(0x4242));
  GetClientRect(top, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(describe(messages(top, {WM_SIZE})), "WM_SIZE");
  EXPECT_EQ(GetMenu(top), platform::handleOf<HMENU>(0x4242));
}

// Reads a pixel of a PNG file back as a COLORREF.
COLORREF pngPixel(const char* path, int x, int y) {
  FILE* f = std::fopen(path, "rb");
  // CLR_INVALID has its top byte set, which no RGB() value has, so a file that cannot be read
  // never matches an expected colour.
  if (!f) return CLR_INVALID;
  gdImagePtr image = gdImageCreateFromPng(f);
  std::fclose(f);
  if (!image) return CLR_INVALID;
  const int p = gdImageGetTrueColorPixel(image, x, y);
  gdImageDestroy(image);
  // gd keeps red in the high byte of the colour and COLORREF in the low one, so the channels are
  // taken apart and repacked. Blue is 0x0000FF in gd and 0xFF0000 as a COLORREF. The masks also
  // drop gd's alpha bits.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

TEST_F(Painting, AWindowTreeAndTheScreenCanBeWrittenAsPng) {
  paintWith(kid, RGB(0, 0, 255));
  InvalidateRect(kid, nullptr, FALSE);
  wintest::runUntilIdle();
  char path[] = "/tmp/wm_paint_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // mkstemp is needed only for a unique name; the PNG writers take the path and not the
  // descriptor.
  close(fd);
  ASSERT_TRUE(wintest::writeWindowPng(top, path));
  RECT window;
  GetWindowRect(top, &window);
  POINT kidCorner = wintest::screenPoint(kid, 0, 0);
  // The window image starts at the outer corner of the frame, so the child's screen position is
  // made relative to that. One pixel further left is still the parent's background.
  const int kx = kidCorner.x - window.left, ky = kidCorner.y - window.top;
  EXPECT_EQ(pngPixel(path, kx, ky), RGB(0, 0, 255));
  EXPECT_EQ(pngPixel(path, kx - 1, ky), kWindowColour);
  // The caption is in the active colour.
  EXPECT_EQ(pngPixel(path, 8, 8), GetSysColor(COLOR_ACTIVECAPTION));
  // Overwrites the same file. This image starts at the screen's corner, so screen coordinates are
  // used unchanged.
  ASSERT_TRUE(wintest::writeScreenPng(path));
  EXPECT_EQ(pngPixel(path, kidCorner.x, kidCorner.y), RGB(0, 0, 255));
  EXPECT_EQ(pngPixel(path, 0, 0), GetSysColor(COLOR_BACKGROUND));
  std::remove(path);
}

}  // namespace
}  // namespace wmtest
