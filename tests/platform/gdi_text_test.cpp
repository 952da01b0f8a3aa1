// Fonts and text: face mapping, pinned metrics of the mapped faces, extents and text placement.
#include <cstring>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/font_mapping.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using platform::mapFace;
// Starts from a zeroed LOGFONTA, so slant, underline and rotation stay off. A positive height asks
// for the cell height and a negative one for the em height, as in CreateFont; a width of 0 leaves
// the natural width.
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
  // Copies at most 31 characters, so the last byte of the zeroed name field stays the terminator
  // even for a longer face name.
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// A surface DC with a font of its own selected.
struct FontFixture : SurfaceFixture {
  // The base is built first, so dc exists when the font is selected. The metrics are read with the
  // font already in the DC and therefore describe the mapped face, not the request.
  explicit FontFixture(const LOGFONTA& f, int w = 60, int h = 30) : SurfaceFixture(w, h) {
    font = CreateFontIndirectA(&f);
    old = SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
  }
  // Puts the former font back before deleting this one, because a font must not be deleted while a
  // DC holds it. The base's destructor runs after this body, so dc is still there.
  ~FontFixture() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // A negative count measures the whole string. An explicit count measures that many bytes, which
  // lets a test measure one character in the middle of a text.
  SIZE extent(const char* text, int count = -1) const {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, count < 0 ? int(std::strlen(text)) : count, &size);
    return size;
  }
  HFONT font;
  // What SelectObject handed back; the destructor needs it to release the font from the DC.
  HGDIOBJ old;
  TEXTMETRICA metrics{};
};
}  // namespace

TEST(GdiFontMapping, WindowsFacesMapToTheInstalledFamilies) {
  struct Case {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
  };
  // A known name decides the family whatever its case. With an empty or unknown name the pitch and
  // family bits decide: FIXED_PITCH gives the mono face, FF_ROMAN the serif one, and variable
  // pitch or nothing at all the sans one.
  const Case cases[] = {{"Courier New", 0, "Liberation Mono"},
                        {"courier new", 0, "Liberation Mono"},
                        {"Courier", 0, "DejaVu Sans Mono"},
                        {"", FIXED_PITCH, "DejaVu Sans Mono"},
                        {"MS Sans Serif", 0, "DejaVu Sans"},
                        {"Arial", VARIABLE_PITCH | FF_SWISS, "Liberation Sans"},
                        {"Helvetica", 0, "DejaVu Sans"},
                        {"", VARIABLE_PITCH, "DejaVu Sans"},
                        {"", 0, "DejaVu Sans"},
                        {"Times New Roman", 0, "Liberation Serif"},
                        {"", FF_ROMAN, "DejaVu Serif"},
                        {"No Such Face", FIXED_PITCH | FF_MODERN, "DejaVu Sans Mono"}};
  for (const Case& c : cases) EXPECT_STREQ(mapFace(logFont(c.face, 13, c.pitchAndFamily)).family, c.family) << c.face;
  LOGFONTA bold = logFont("Arial", 13);
  bold.lfWeight = FW_BOLD;
  EXPECT_TRUE(mapFace(bold).bold);
  struct Weight {
    LONG weight;
    bool light, bold;
  };
  // FW_DONTCARE is 0 and so lies numerically below FW_THIN; a bare "less than normal" comparison
  // would call it light, and its row pins it as regular. FW_SEMIBOLD, 600, already counts as bold.
  for (const Weight& w : {Weight{FW_DONTCARE, false, false}, Weight{FW_THIN, true, false}, Weight{FW_LIGHT, true, false},
                          Weight{FW_NORMAL, false, false}, Weight{FW_SEMIBOLD, false, true}}) {
    LOGFONTA f = logFont("Arial", 13);
    f.lfWeight = w.weight;
    EXPECT_EQ(mapFace(f).light, w.light) << w.weight;
    EXPECT_EQ(mapFace(f).bold, w.bold) << w.weight;
  }
}

// Weight 300 picks the light face of a family that has one and the regular face of one without.
TEST(GdiFontMapping, LightWeightPicksALightFaceWhereTheFamilyHasOne) {
  const char* const text = "Hamburgefonstiv";
  for (const char* face : {"MS Sans Serif", "Arial"}) {
    LOGFONTA light = logFont(face, 20);
    light.lfWeight = FW_LIGHT;
    // The two fixtures differ in weight alone and have surfaces of one size, so a difference
    // between their pictures can only come from the face chosen.
    FontFixture lightFont(light, 200, 30), regular(logFont(face, 20), 200, 30);
    TextOutA(lightFont.dc, 0, 0, text, int(std::strlen(text)));
    TextOutA(regular.dc, 0, 0, text, int(std::strlen(text)));
    if (std::strcmp(face, "Arial") == 0)
      EXPECT_EQ(lightFont.picture(), regular.picture()) << "Liberation Sans has no light face";
    else
      EXPECT_NE(lightFont.picture(), regular.picture()) << "DejaVu Sans has a light face";
  }
}

TEST(GdiFontMetrics, MappedFacesHaveStableMetricsAtTheToolkitsSizes) {
  // Pinned against the DejaVu 2.37 and Liberation 2.1.5 files: a change here changes every
  // widget's size and the width of every stored drawing's text.
  struct Case {
    const char* face;
    LONG height;
    LONG tmHeight, tmAveCharWidth, tmExternalLeading;
  };
  // Positive heights come back unchanged as tmHeight. Negative ones name the em, and the cell is
  // larger: Arial at -13 has a cell of 15, at -16 one of 17 with a leading of 1 that tmHeight does
  // not include.
  const Case cases[] = {
      {"MS Sans Serif", 8, 8, 3, 0},    {"MS Sans Serif", 11, 11, 5, 0},   {"MS Sans Serif", 13, 13, 6, 0},
      {"MS Sans Serif", 15, 15, 7, 0},  {"MS Sans Serif", 16, 16, 7, 0},   {"Courier New", 8, 8, 4, 0},
      {"Courier New", 11, 11, 6, 0},    {"Courier New", 13, 13, 7, 0},     {"Courier New", 15, 15, 8, 0},
      {"Courier New", 16, 16, 8, 0},    {"", 15, 15, 7, 0},                {"Arial", -11, 12, 6, 0},
      {"Arial", -13, 15, 8, 0},         {"Arial", -16, 17, 9, 1},          {"Times New Roman", 15, 15, 7, 1},
      {"Times New Roman", -13, 15, 7, 1}};
  for (const Case& c : cases) {
    FontFixture f(logFont(c.face, c.height));
    EXPECT_EQ(f.metrics.tmHeight, c.tmHeight) << c.face << " " << c.height;
    EXPECT_EQ(f.metrics.tmAveCharWidth, c.tmAveCharWidth) << c.face << " " << c.height;
    // Ascent and descent must split the cell without a lost pixel, since baseline and bottom
    // alignment are reckoned from them.
    EXPECT_EQ(f.metrics.tmAscent + f.metrics.tmDescent, f.metrics.tmHeight);
    EXPECT_EQ(f.metrics.tmExternalLeading, c.tmExternalLeading) << c.face << " " << c.height;
  }
}

// Walks each height from 4 to 40, because scaling ascent and descent and rounding them apart can
// miss the requested cell by a pixel at some sizes only. The temporary fixture lives to the end of
// its statement, so its metrics are still valid when compared.
TEST(GdiFontMetrics, APositiveHeightIsTheCellHeight) {
  for (const char* face : {"MS Sans Serif", "Courier New", "Times New Roman"})
    for (LONG h = 4; h <= 40; ++h) EXPECT_EQ(FontFixture(logFont(face, h)).metrics.tmHeight, h) << face;
}

// The width overrides the face's own proportions. Arial's average is pinned at 9 for height -16,
// so at -18 a width of 4 asks for a narrower face and 13 for a wider one.
TEST(GdiFontMetrics, ARequestedWidthBecomesTheAverageCharacterWidth) {
  for (LONG w : {4, 8, 13}) EXPECT_EQ(FontFixture(logFont("Arial", -18, 0, w)).metrics.tmAveCharWidth, w);
}

TEST(GdiFontMetrics, FixedFacesAdvanceEveryCharacterAlike) {
  FontFixture f(logFont("Courier New", 15, FIXED_PITCH));
  EXPECT_EQ(f.metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is set for variable pitch";
  // The last string is a single byte above 0x7F; it too must count as one character and take one
  // full cell.
  for (const char* s : {"i", "W", "m", ".", "\xE9"}) EXPECT_EQ(f.extent(s).cx, f.metrics.tmAveCharWidth) << s;
}

// The sizes of one face share it: each glyph is rendered at its own instance's size whichever size
// rendered last.
TEST(GdiFontSizes, SizesOfOneFaceRenderEachAtItsOwnSize) {
  LOGFONTA big{};
  // Ems of 40 and 10 pixels, four to one. The comparison below asks only for more than three to
  // one, which leaves room for rounding: 28 against 7 passes, and so does 28 against 8 or 9.
  big.lfHeight = -40;
  std::strcpy(big.lfFaceName, "Arial");
  LOGFONTA small = big;
  small.lfHeight = -10;
  platform::FontEngine& engine = platform::FontEngine::instance();
  const platform::FontInstance* large = engine.instanceFor(big);
  const platform::FontInstance* little = engine.instanceFor(small);
  ASSERT_TRUE(large && little);
  // The two sizes take turns, so each glyph is asked for just after the other size was in use. The
  // second round asks for 'I', as tall as 'H' but not requested before, so an 'H' kept from the
  // first round cannot answer for it.
  const int littleHeight = little->glyph('H').height;
  const int largeHeight = large->glyph('H').height;
  EXPECT_EQ(little->glyph('I').height, littleHeight);
  EXPECT_GT(largeHeight, 3 * littleHeight);
  EXPECT_EQ(large->glyph('I').height, largeHeight);
}

// Text is laid out without kerning: each character adds its own advance, already in whole pixels,
// so pieces measured apart add up to the whole.
TEST(GdiTextExtent, IsTheSumOfTheAdvancesOfItsCharacters) {
  for (const char* face : {"MS Sans Serif", "Courier New", "Times New Roman"}) {
    FontFixture f(logFont(face, -13));
    // The literal is split after \xDF because a hex escape swallows each hex digit that follows,
    // and the 'e' is one. The empty text must measure 0 wide and still one cell high.
    for (const char* text : {"Hello, World", "iiiWWWmmm", "Gr\xF6\xDF" "e 12 \x80 \x93quoted\x94", ""}) {
      LONG sum = 0;
      // Steps byte by byte, which is right here because no bytes above 0x7F in these texts form a
      // UTF-8 sequence; each stands for one character.
      for (size_t i = 0; i < std::strlen(text); ++i) sum += f.extent(text + i, 1).cx;
      const SIZE whole = f.extent(text);
      EXPECT_EQ(whole.cx, sum) << face << " \"" << text << "\"";
      EXPECT_EQ(whole.cy, f.metrics.tmHeight);
    }
  }
}

TEST(GdiTextExtent, TabbedExtentStopsAtTheGivenTabStop) {
  FontFixture f(logFont("MS Sans Serif", 15));
  // A single stop repeats at its multiples. With an average width of 7, "ab" ends before 40, so
  // "c" starts at 40; the eleven letters below end between 40 and 80, so there "c" starts at 80.
  const INT stop = 40;
  const DWORD one = GetTabbedTextExtentA(f.dc, "ab\tc", 4, 1, &stop);
  EXPECT_EQ(LOWORD(one), 40 + f.extent("c").cx);
  EXPECT_EQ(HIWORD(one), f.metrics.tmHeight);
  const DWORD pastStop = GetTabbedTextExtentA(f.dc, "abcdefghijk\tc", 13, 1, &stop);
  EXPECT_EQ(LOWORD(pastStop), 80 + f.extent("c").cx);
  // With no stops given, they lie eight average widths apart: 8 * 7 = 56 pixels for this font.
  const DWORD defaults = GetTabbedTextExtentA(f.dc, "a\tc", 3, 0, nullptr);
  EXPECT_EQ(LOWORD(defaults), 8 * f.metrics.tmAveCharWidth + f.extent("c").cx);
}

TEST(GdiTextOut, OpaqueTextFillsExactlyItsCellAtTheAlignedPosition) {
  // Three pairs cover each horizontal and each vertical alignment once. The point 40,25 stays the
  // same and only the cell's place around it moves.
  for (UINT align : {UINT(TA_LEFT | TA_TOP), UINT(TA_RIGHT | TA_BASELINE), UINT(TA_CENTER | TA_BOTTOM)}) {
    FontFixture f(logFont("MS Sans Serif", 15), 80, 50);
    SetBkMode(f.dc, OPAQUE);
    SetBkColor(f.dc, RGB(255, 0, 0));
    SetTextAlign(f.dc, align);
    const SIZE size = f.extent("Hi");
    TextOutA(f.dc, 40, 25, "Hi", 2);
    int left = 40, top = 25;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE contains the TA_BOTTOM bit. The full
    // mask has to be compared first, or centred text would be taken for right-aligned and baseline
    // for bottom.
    if ((align & TA_CENTER) == TA_CENTER) left -= size.cx / 2;
    else if (align & TA_RIGHT) left -= size.cx;
    if ((align & TA_BASELINE) == TA_BASELINE) top -= f.metrics.tmAscent;
    else if (align & TA_BOTTOM) top -= f.metrics.tmHeight;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 80; ++x) {
        // The cell is half-open: left + cx and top + cy are the first pixels outside it. Ink and
        // red ground both differ from white, so the cell must be covered without gaps and nothing
        // beyond it touched.
        const bool inCell = x >= left && x < left + size.cx && y >= top && y < top + size.cy;
        ASSERT_EQ(f.at(x, y) != RGB(255, 255, 255), inCell) << "align " << align << " at " << x << "," << y;
      }
  }
}

TEST(GdiDrawText, MeasuresWithoutPrefixesAndCentresASingleLine) {
  FontFixture f(logFont("MS Sans Serif", 15), 100, 40);
  // Starts away from the origin, so the width has to be taken as right minus left. DT_CALCRECT
  // moves the right and bottom edges and paints nothing.
  RECT measured{5, 5, 5, 5};
  EXPECT_EQ(DrawTextA(f.dc, "&File", -1, &measured, DT_CALCRECT | DT_SINGLELINE), f.metrics.tmHeight);
  EXPECT_EQ(measured.right - measured.left, f.extent("File").cx);
  RECT raw{0, 0, 0, 0};
  DrawTextA(f.dc, "&File", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(raw.right, f.extent("&File").cx);
  // A carriage return with its line feed is one break, so the height is two cells and not three.
  RECT two{0, 0, 200, 0};
  DrawTextA(f.dc, "one\r\ntwo", -1, &two, DT_CALCRECT);
  EXPECT_EQ(two.bottom, 2 * f.metrics.tmHeight);

  // An opaque ground makes the cell's corner visible; the glyph itself need not ink that pixel.
  SetBkMode(f.dc, OPAQUE);
  SetBkColor(f.dc, RGB(0, 255, 0));
  RECT box{0, 0, 100, 40};
  DrawTextA(f.dc, "File", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // Both halves round down: with a cell height of 15 the top is (40 - 15) / 2 = 12. The pixel at
  // the corner must be painted, and its neighbours to the left and above must not.
  const int left = (100 - f.extent("File").cx) / 2, top = (40 - f.metrics.tmHeight) / 2;
  EXPECT_NE(f.at(left, top), RGB(255, 255, 255));
  EXPECT_EQ(f.at(left - 1, top), RGB(255, 255, 255));
  EXPECT_EQ(f.at(left, top - 1), RGB(255, 255, 255));
}

// A box sizes its text wrapped at the widest line it allows, then paints it in the width that
// measure gave: that width must break the text into the same lines again, or the last line falls
// below the box and its last words are lost.
TEST(GdiDrawText, WrappedTextBreaksTheSameInTheWidthItMeasured) {
  // A tiny surface is enough, because each call here only measures.
  SurfaceFixture f(10, 10);
  const HGDIOBJ old = SelectObject(f.dc, GetStockObject(DEFAULT_GUI_FONT));
  const char* const texts[] = {
      "/home/ann/work/editfile.qor\n\nThe file cannot be written\n\nThe folder's edit lock belongs to another user "
      "(root) who edits diagrams of this folder: until they close theirs, no other user's editor can take a "
      "diagram of this folder for editing, and this one is not edited under its name",
      "Quit the simulation ?",
      "a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iiiiiiiii jjjjjjjjjj k l m n o p",
      "A word longerthananylinethisboxallowsatanywidth stands alone, two  spaces  between these words.",
      "Ends in a space \r\nand a second line",
  };
  for (const char* text : texts) {
    for (int width = 20; width <= 460; ++width) {
      SCOPED_TRACE(std::string(text).substr(0, 20) + " at " + std::to_string(width));
      RECT measured{0, 0, width, 0};
      DrawTextA(f.dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      RECT again{0, 0, measured.right, 0};
      DrawTextA(f.dc, text, -1, &again, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      // A word longer than the line widens the measure, which may then hold more on a line.
      ASSERT_LE(again.bottom, measured.bottom);
      // Equality is asked only where the measure stayed within the width. If a long word pushed
      // the right edge to 300 at a width of 100, only the bound on the height holds.
      if (measured.right > width) continue;
      ASSERT_EQ(again.bottom, measured.bottom);
      ASSERT_EQ(again.right, measured.right);
    }
  }
  SelectObject(f.dc, old);
}

TEST(GdiDialogBaseUnits, ComeFromTheSystemFont) {
  // Four horizontal dialog units span the low word and eight vertical ones the high word, so a
  // control 40 units wide comes to 40 * 9 / 4 = 90 pixels.
  const LONG units = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(units), 9);
  EXPECT_EQ(HIWORD(units), 16);
}

namespace {
// An output function that draws the text it is handed, as TextOutA would.
BOOL CALLBACK drawHandedText(HDC dc, LPARAM data, int count) {
  // Draws at the origin of the DC it is given, although the test wants the text at 3,2. The
  // pictures match only if GrayStringA does the shifting.
  return TextOutA(dc, 0, 0, reinterpret_cast<const char*>(data), count);
}
BOOL CALLBACK refuseToDraw(HDC, LPARAM, int) { return FALSE; }
}  // namespace

// Greyed text is the text's shape in the brush: drawn by an output function it is the same shape,
// and without a brush it takes the colour of window text.
TEST(GdiGrayString, AnOutputFunctionOrANullBrushGiveTheSameShape) {
  const char* const text = "Agq";
  const LPARAM data = reinterpret_cast<LPARAM>(text);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FontFixture plain(logFont("MS Sans Serif", 15), 40, 20);
  ASSERT_TRUE(GrayStringA(plain.dc, red, nullptr, data, 3, 3, 2, 0, 0));
  // Guards the comparisons that follow: two blank pictures would also be equal.
  ASSERT_NE(plain.picture().find('#'), std::string::npos);

  FontFixture drawn(logFont("MS Sans Serif", 15), 40, 20);
  // Here the data means something to the output function alone, so width and height are passed
  // instead of measured. The 30 x 15 box at 3,2 ends at 33,17 and fits the surface.
  ASSERT_TRUE(GrayStringA(drawn.dc, red, drawHandedText, data, 3, 3, 2, 30, 15));
  EXPECT_EQ(drawn.picture(), plain.picture());

  FontFixture windowText(logFont("MS Sans Serif", 15), 40, 20);
  ASSERT_TRUE(GrayStringA(windowText.dc, nullptr, nullptr, data, 3, 3, 2, 0, 0));
  EXPECT_EQ(windowText.picture(), plain.picture());
  // The picture was equal for red ink too, so it does not show the colour; this scan does. It also
  // rules out blended shades, as each pixel is either ground or the full text colour.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const COLORREF c = windowText.at(x, y);
      EXPECT_TRUE(c == RGB(255, 255, 255) || c == GetSysColor(COLOR_WINDOWTEXT)) << x << "," << y;
    }

  // An output function needs the sizes, and its refusal is the call's.
  FontFixture refused(logFont("MS Sans Serif", 15), 40, 20);
  EXPECT_FALSE(GrayStringA(refused.dc, red, drawHandedText, data, 3, 3, 2, 0, 0));
  EXPECT_FALSE(GrayStringA(refused.dc, red, refuseToDraw, data, 3, 3, 2, 30, 15));
  // Neither failed call may leave ink behind.
  EXPECT_EQ(refused.picture().find('#'), std::string::npos);
  DeleteObject(red);
}
