// The "static" control: text formats per style, the brush of WM_CTLCOLORSTATIC, "&" shown literally
// with SS_NOPREFIX and as an underline without it, alignment, filled rectangles, transparency to the
// mouse, SS_NOTIFY clicks and its font.
#include "platform/controls/static_control.h"
#include "tests/platform/controls_test_support.h"

namespace ctltest {
namespace {

using platform::controls::staticTextFormat;

struct FormatCase {
  DWORD style;
  // The DrawText flags expected for the style, or 0 for styles that draw a shape and no text.
  UINT format;
};

class StaticFormats : public ::testing::TestWithParam<FormatCase> {};

// The comparison is of the whole value, so an extra flag fails as well as a missing one. A failure
// prints the style in hexadecimal.
TEST_P(StaticFormats, FollowTheStyle) {
  EXPECT_EQ(staticTextFormat(GetParam().style), GetParam().format) << std::hex << GetParam().style;
}

// Left, centred and right text wraps. SS_SIMPLE keeps to one line, and SS_LEFTNOWORDWRAP drops the
// wrapping but still allows line breaks. SS_CENTERIMAGE trades DT_WORDBREAK for DT_SINGLELINE,
// because DrawText centres vertically only a single line.
const FormatCase kFormats[] = {
    {SS_LEFT, DT_EXPANDTABS | DT_LEFT | DT_WORDBREAK},
    {SS_CENTER | SS_NOPREFIX, DT_EXPANDTABS | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX},
    {SS_RIGHT, DT_EXPANDTABS | DT_RIGHT | DT_WORDBREAK},
    {SS_SIMPLE, DT_EXPANDTABS | DT_LEFT | DT_SINGLELINE},
    {SS_LEFTNOWORDWRAP, DT_EXPANDTABS | DT_LEFT},
    {SS_CENTER | SS_CENTERIMAGE, DT_EXPANDTABS | DT_CENTER | DT_SINGLELINE | DT_VCENTER},
    {SS_WHITERECT, 0},
    {SS_ETCHEDHORZ, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, StaticFormats, ::testing::ValuesIn(kFormats));

using Statics = ControlsTest;

TEST_F(Statics, DrawTheirTextOnTheBrushTheParentAnswers) {
  const COLORREF pink = RGB(255, 0, 255);
  const HBRUSH brush = CreateSolidBrush(pink);
  HWND seenFrom = nullptr;
  // The handler runs while runUntilIdle paints the label, so the locals it captures by reference
  // must outlive that call.
  wmtest::react(parent, WM_CTLCOLORSTATIC, [&](HWND, UINT, WPARAM dc, LPARAM control, LRESULT* result) {
    seenFrom = reinterpret_cast<HWND>(control);
    // The text background is set to the brush's colour as well, so the cells behind the letters
    // don't stand out from the filled area.
    SetBkColor(reinterpret_cast<HDC>(dc), pink);
    SetTextColor(reinterpret_cast<HDC>(dc), RGB(0, 0, 255));
    *result = reinterpret_cast<LRESULT>(brush);
    return true;
  });
  HWND label = control("static", "Name", SS_LEFT, 10, 10, 80, 30);
  wintest::runUntilIdle();
  EXPECT_EQ(seenFrom, label);
  // The bottom right corner lies away from the text, so its colour comes from the brush.
  EXPECT_EQ(wintest::pixel(label, 79, 29), pink);
  EXPECT_GT(countPixels(label, RECT{0, 0, 80, 30}, RGB(0, 0, 255)), 0) << "the text colour the parent set";
  // The label goes first: a paint after DeleteObject would be answered with a deleted brush.
  DestroyWindow(label);
  DeleteObject(brush);
}

TEST_F(Statics, AnAmpersandIsLiteralWithSsNoprefixAndUnderlinesTheNextCharacterWithout) {
  const TEXTMETRICA m = metricsOf(nullptr);
  // The ascent counts the rows above the baseline, so this row is just below it, where the
  // underline is drawn and a W has no ink of its own.
  const int underline = m.tmAscent + 1;
  const int width = textWidthOf(nullptr, "W");
  const COLORREF black = GetSysColor(COLOR_WINDOWTEXT);
  HWND prefixed = control("static", "&W", SS_LEFT, 10, 10, 100, 30);
  HWND literal = control("static", "&W", SS_LEFT | SS_NOPREFIX, 10, 50, 100, 30);
  wintest::runUntilIdle();
  EXPECT_TRUE(allPixels(prefixed, RECT{0, underline, width, underline + 1}, black)) << "W underlined at x 0";
  EXPECT_FALSE(allPixels(literal, RECT{0, underline, width, underline + 1}, black));
  const int ampersand = textWidthOf(nullptr, "&");
  // With the ampersand drawn, the W starts one ampersand's width further right. Ink beyond that
  // width plus half a W can't come from a single character.
  EXPECT_GE(inkColumns(literal, RECT{0, 0, 100, 30}).second, ampersand + width / 2) << "both characters drawn";
}

TEST_F(Statics, AlignLeftCentreOrRight) {
  HWND left = control("static", "II", SS_LEFT, 10, 10, 120, 20);
  HWND centre = control("static", "II", SS_CENTER, 10, 40, 120, 20);
  HWND right = control("static", "II", SS_RIGHT, 10, 70, 120, 20);
  wintest::runUntilIdle();
  const RECT all{0, 0, 120, 20};
  EXPECT_LT(inkColumns(left, all).first, 10);
  const auto middle = inkColumns(centre, all);
  // The midpoint of the ink should be near 120 / 2 = 60; the tolerance of 4 allows for the blank
  // columns inside the glyphs and for rounding.
  EXPECT_NEAR((middle.first + middle.second) / 2, 60, 4);
  EXPECT_GT(inkColumns(right, all).second, 110);
}

TEST_F(Statics, ARectangleStyleFillsWithItsSystemColour) {
  // An off-white shows that SS_WHITERECT follows COLOR_WINDOW and is not a fixed white.
  wintest::setSysColor(COLOR_WINDOW, RGB(250, 240, 230));
  HWND white = control("static", "", SS_WHITERECT, 10, 10, 32, 32);
  HWND black = control("static", "", SS_BLACKRECT, 50, 10, 32, 32);
  wintest::runUntilIdle();
  EXPECT_TRUE(allPixels(white, RECT{0, 0, 32, 32}, RGB(250, 240, 230)));
  EXPECT_TRUE(allPixels(black, RECT{0, 0, 32, 32}, GetSysColor(COLOR_WINDOWFRAME)));
}

TEST_F(Statics, LetThePressThroughUnlessTheyNotify) {
  HWND label = control("static", "Name", SS_LEFT, 10, 10, 80, 20);
  HWND notifying = control("static", "Go", SS_LEFT | SS_NOTIFY, 10, 40, 80, 20);
  wintest::runUntilIdle();
  seen().clear();
  wintest::click(label, 5, 5);
  wintest::runUntilIdle();
  EXPECT_EQ(wmtest::describe(wmtest::messages(parent, {WM_LBUTTONDOWN})), "WM_LBUTTONDOWN");
  seen().clear();
  // The first press of the pair reports STN_CLICKED and the second STN_DBLCLK, so a double click
  // gives both codes in that order.
  wintest::doubleClick(notifying, 5, 5);
  wintest::runUntilIdle();
  EXPECT_TRUE(wmtest::messages(parent, {WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(commands(notifying), (std::vector<int>{STN_CLICKED, STN_DBLCLK}));
  EXPECT_NE(GetFocus(), label) << "a press gives a label no focus";
}

TEST_F(Statics, RepaintANewTextAndGrayItWhenDisabled) {
  HWND label = control("static", "", SS_LEFT, 10, 10, 80, 20);
  wintest::runUntilIdle();
  const RECT all{0, 0, 80, 20};
  // With no text there are no text-coloured pixels, so those counted after SetWindowTextA come
  // from the new text.
  EXPECT_EQ(countPixels(label, all, GetSysColor(COLOR_WINDOWTEXT)), 0);
  SetWindowTextA(label, "WIW");
  wintest::runUntilIdle();
  EXPECT_GT(countPixels(label, all, GetSysColor(COLOR_WINDOWTEXT)), 0);
  EnableWindow(label, FALSE);
  wintest::runUntilIdle();
  // The old black text must be gone, not just painted over in gray, so both colours are counted.
  EXPECT_EQ(countPixels(label, all, GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(countPixels(label, all, GetSysColor(COLOR_GRAYTEXT)), 0);
}

TEST_F(Statics, AStyleChangeRepaintsNothingByItself) {
  HWND label = control("static", "Text", SS_CENTER, 10, 10, 80, 20);
  wintest::runUntilIdle();
  seen().clear();
  // Replaces only the type bits. Writing SS_RIGHT alone would also clear WS_CHILD and WS_VISIBLE.
  SetWindowLongA(label, GWL_STYLE, (GetWindowLongA(label, GWL_STYLE) & ~SS_TYPEMASK) | SS_RIGHT);
  wintest::runUntilIdle();
  // Painting the label asks the parent for WM_CTLCOLORSTATIC, so the absence of that message
  // stands for the absence of a paint.
  EXPECT_TRUE(wmtest::messages(parent, {WM_CTLCOLORSTATIC}).empty()) << "no paint asked the parent";
}

TEST_F(Statics, KeepTheirFont) {
  HWND label = control("static", "Text", SS_CENTER | SS_NOPREFIX, 10, 10, 80, 20);
  EXPECT_EQ(SendMessageA(label, WM_GETFONT, 0, 0), 0);
  const HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageA(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // The font still belongs to the caller after WM_SETFONT, so the test deletes it, and does so
  // after the control that uses it is gone.
  DestroyWindow(label);
  DeleteObject(font);
}

}  // namespace
}  // namespace ctltest
