// Fonts and text: face mapping, pinned metrics of the mapped faces, extents and text placement.
#include <cstring>

#include "platform/gdi/font_mapping.h"
#include "tests/platform/gdi_test_support.h"

namespace {
LOGFONTA logFont(const char* face, LONG height, BYTE pitchAndFamily = 0, LONG width = 0) {
  LOGFONTA f{};
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfWeight = FW_NORMAL;
  f.lfCharSet = DEFAULT_CHARSET;
  f.lfOutPrecision = OUT_TT_PRECIS;
  f.lfClipPrecision = 0x0F;
  f.lfQuality = PROOF_QUALITY;
  f.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// A surface DC with a font of its own selected.
struct FontFixture : SurfaceFixture {
  explicit FontFixture(const LOGFONTA& f, int w = 60, int h = 30) : SurfaceFixture(w, h) {
    font = CreateFontIndirectA(&f);
    old = SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
  }
  ~FontFixture() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
  SIZE extent(const char* text, int count = -1) const {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, count < 0 ? int(std::strlen(text)) : count, &size);
    return size;
  }
  HFONT font;
  HGDIOBJ old;
  TEXTMETRICA metrics{};
};
}  // namespace

TEST(GdiFontMapping, WindowsFacesMapToTheDejaVuFamilies) {
  struct Case {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
  };
  const Case cases[] = {{"Courier New", 0, "DejaVu Sans Mono"},
                        {"courier new", 0, "DejaVu Sans Mono"},
                        {"", FIXED_PITCH, "DejaVu Sans Mono"},
                        {"MS Sans Serif", 0, "DejaVu Sans"},
                        {"Arial", VARIABLE_PITCH | FF_SWISS, "DejaVu Sans"},
                        {"", VARIABLE_PITCH, "DejaVu Sans"},
                        {"", 0, "DejaVu Sans"},
                        {"Times New Roman", 0, "DejaVu Serif"},
                        {"", FF_ROMAN, "DejaVu Serif"},
                        {"No Such Face", FIXED_PITCH | FF_MODERN, "DejaVu Sans Mono"}};
  for (const Case& c : cases) EXPECT_STREQ(mapFace(logFont(c.face, 13, c.pitchAndFamily)).family, c.family) << c.face;
  LOGFONTA bold = logFont("Arial", 13);
  bold.lfWeight = FW_BOLD;
  EXPECT_TRUE(mapFace(bold).bold);
}

TEST(GdiFontMetrics, MappedFacesHaveStableMetricsAtTheToolkitsSizes) {
  // Pinned against the DejaVu 2.37 files: a change here changes every widget's size.
  struct Case {
    const char* face;
    LONG height;
    LONG tmHeight, tmAveCharWidth;
  };
  const Case cases[] = {{"MS Sans Serif", 8, 8, 3},    {"MS Sans Serif", 11, 11, 5}, {"MS Sans Serif", 13, 13, 6},
                        {"MS Sans Serif", 15, 15, 7},  {"MS Sans Serif", 16, 16, 7}, {"Courier New", 8, 8, 4},
                        {"Courier New", 11, 11, 6},    {"Courier New", 13, 13, 7},   {"Courier New", 15, 15, 8},
                        {"Courier New", 16, 16, 8},    {"", 15, 15, 7},              {"Arial", -11, 13, 6},
                        {"Arial", -13, 15, 7},         {"Arial", -16, 19, 8},        {"Times New Roman", 15, 15, 7},
                        {"Times New Roman", -13, 15, 7}};
  for (const Case& c : cases) {
    FontFixture f(logFont(c.face, c.height));
    EXPECT_EQ(f.metrics.tmHeight, c.tmHeight) << c.face << " " << c.height;
    EXPECT_EQ(f.metrics.tmAveCharWidth, c.tmAveCharWidth) << c.face << " " << c.height;
    EXPECT_EQ(f.metrics.tmAscent + f.metrics.tmDescent, f.metrics.tmHeight);
    EXPECT_EQ(f.metrics.tmExternalLeading, 0);
  }
}

TEST(GdiFontMetrics, APositiveHeightIsTheCellHeight) {
  for (const char* face : {"MS Sans Serif", "Courier New", "Times New Roman"})
    for (LONG h = 4; h <= 40; ++h) EXPECT_EQ(FontFixture(logFont(face, h)).metrics.tmHeight, h) << face;
}

TEST(GdiFontMetrics, ARequestedWidthBecomesTheAverageCharacterWidth) {
  for (LONG w : {4, 8, 13}) EXPECT_EQ(FontFixture(logFont("Arial", -18, 0, w)).metrics.tmAveCharWidth, w);
}

TEST(GdiFontMetrics, FixedFacesAdvanceEveryCharacterAlike) {
  FontFixture f(logFont("Courier New", 15, FIXED_PITCH));
  EXPECT_EQ(f.metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is set for variable pitch";
  for (const char* s : {"i", "W", "m", ".", "\xE9"}) EXPECT_EQ(f.extent(s).cx, f.metrics.tmAveCharWidth) << s;
}

TEST(GdiTextExtent, IsTheSumOfTheAdvancesOfItsCharacters) {
  for (const char* face : {"MS Sans Serif", "Courier New", "Times New Roman"}) {
    FontFixture f(logFont(face, -13));
    for (const char* text : {"Hello, World", "iiiWWWmmm", "Gr\xF6\xDF" "e 12 \x80 \x93quoted\x94", ""}) {
      LONG sum = 0;
      for (size_t i = 0; i < std::strlen(text); ++i) sum += f.extent(text + i, 1).cx;
      const SIZE whole = f.extent(text);
      EXPECT_EQ(whole.cx, sum) << face << " \"" << text << "\"";
      EXPECT_EQ(whole.cy, f.metrics.tmHeight);
    }
  }
}

TEST(GdiTextExtent, TabbedExtentStopsAtTheGivenTabStop) {
  FontFixture f(logFont("MS Sans Serif", 15));
  const INT stop = 40;
  const DWORD one = GetTabbedTextExtentA(f.dc, "ab\tc", 4, 1, &stop);
  EXPECT_EQ(LOWORD(one), 40 + f.extent("c").cx);
  EXPECT_EQ(HIWORD(one), f.metrics.tmHeight);
  const DWORD pastStop = GetTabbedTextExtentA(f.dc, "abcdefghijk\tc", 13, 1, &stop);
  EXPECT_EQ(LOWORD(pastStop), 80 + f.extent("c").cx);
  const DWORD defaults = GetTabbedTextExtentA(f.dc, "a\tc", 3, 0, nullptr);
  EXPECT_EQ(LOWORD(defaults), 8 * f.metrics.tmAveCharWidth + f.extent("c").cx);
}

TEST(GdiTextOut, OpaqueTextFillsExactlyItsCellAtTheAlignedPosition) {
  for (UINT align : {UINT(TA_LEFT | TA_TOP), UINT(TA_RIGHT | TA_BASELINE), UINT(TA_CENTER | TA_BOTTOM)}) {
    FontFixture f(logFont("MS Sans Serif", 15), 80, 50);
    SetBkMode(f.dc, OPAQUE);
    SetBkColor(f.dc, RGB(255, 0, 0));
    SetTextAlign(f.dc, align);
    const SIZE size = f.extent("Hi");
    TextOutA(f.dc, 40, 25, "Hi", 2);
    int left = 40, top = 25;
    if ((align & TA_CENTER) == TA_CENTER) left -= size.cx / 2;
    else if (align & TA_RIGHT) left -= size.cx;
    if ((align & TA_BASELINE) == TA_BASELINE) top -= f.metrics.tmAscent;
    else if (align & TA_BOTTOM) top -= f.metrics.tmHeight;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool inCell = x >= left && x < left + size.cx && y >= top && y < top + size.cy;
        ASSERT_EQ(f.at(x, y) != RGB(255, 255, 255), inCell) << "align " << align << " at " << x << "," << y;
      }
  }
}

TEST(GdiDrawText, MeasuresWithoutPrefixesAndCentresASingleLine) {
  FontFixture f(logFont("MS Sans Serif", 15), 100, 40);
  RECT measured{5, 5, 5, 5};
  EXPECT_EQ(DrawTextA(f.dc, "&File", -1, &measured, DT_CALCRECT | DT_SINGLELINE), f.metrics.tmHeight);
  EXPECT_EQ(measured.right - measured.left, f.extent("File").cx);
  RECT raw{0, 0, 0, 0};
  DrawTextA(f.dc, "&File", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(raw.right, f.extent("&File").cx);
  RECT two{0, 0, 200, 0};
  DrawTextA(f.dc, "one\r\ntwo", -1, &two, DT_CALCRECT);
  EXPECT_EQ(two.bottom, 2 * f.metrics.tmHeight);

  SetBkMode(f.dc, OPAQUE);
  SetBkColor(f.dc, RGB(0, 255, 0));
  RECT box{0, 0, 100, 40};
  DrawTextA(f.dc, "File", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const int left = (100 - f.extent("File").cx) / 2, top = (40 - f.metrics.tmHeight) / 2;
  EXPECT_NE(f.at(left, top), RGB(255, 255, 255));
  EXPECT_EQ(f.at(left - 1, top), RGB(255, 255, 255));
  EXPECT_EQ(f.at(left, top - 1), RGB(255, 255, 255));
}

TEST(GdiDialogBaseUnits, ComeFromTheSystemFont) {
  const LONG units = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(units), 9);
  EXPECT_EQ(HIWORD(units), 16);
}
