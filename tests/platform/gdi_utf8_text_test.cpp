// UTF-8 text on the screen: a label drawn by the layer equals the same characters drawn straight
// with FreeType, pixel for pixel, and its measured width is where FreeType's pen ends.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <cstring>
#include <vector>

#include "tests/platform/gdi_test_support.h"
#include "tests/platform/text_samples.h"

namespace {

using texttest::TextSample;

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixelsPerEm = 16;
constexpr int kWidth = 160, kHeight = 28, kPenX = 4, kBaseline = 20;

// The code points of valid UTF-8, as the C library's converter reads them.
std::vector<uint32_t> codePoints(const std::string& utf8) {
  iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  std::vector<uint32_t> out(utf8.size());
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size(), outLeft = out.size() * 4;
  char* to = reinterpret_cast<char*>(out.data());
  const size_t done = iconv(converter, &in, &inLeft, &to, &outLeft);
  iconv_close(converter);
  EXPECT_NE(done, static_cast<size_t>(-1)) << "not UTF-8";
  out.resize(out.size() - outLeft / 4);
  return out;
}

// Grey levels of black text on white, drawn by FreeType alone; answers the pen's end.
int drawWithFreeType(const std::vector<uint32_t>& text, std::vector<int>& grey) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, kFontFile, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm);
  int pen = kPenX;
  for (uint32_t c : text) {
    FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    const FT_GlyphSlot g = face->glyph;
    for (int y = 0; y < int(g->bitmap.rows); ++y)
      for (int x = 0; x < int(g->bitmap.width); ++x) {
        const int px = pen + g->bitmap_left + x, py = kBaseline - g->bitmap_top + y;
        const int a = g->bitmap.buffer[y * g->bitmap.pitch + x];
        if (a == 0 || px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
        int& d = grey[size_t(py * kWidth + px)];
        d = (d * (255 - a) + 127) / 255;
      }
    // Unhinted advances, each rounded on its own: the widths do not depend on the size's hinting.
    pen += int((g->linearHoriAdvance + 0x8000) >> 16);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return pen;
}

class LabelText : public ::testing::TestWithParam<TextSample> {};

TEST_P(LabelText, IsDrawnAndMeasuredAsFreeTypeDrawsItsCharacters) {
  const TextSample& sample = GetParam();
  std::vector<int> expected(size_t(kWidth * kHeight), 255);
  const int penEnd = drawWithFreeType(codePoints(sample.utf8), expected);

  SurfaceFixture f(kWidth, kHeight);
  LOGFONTA request{};
  request.lfHeight = -kPixelsPerEm;
  std::strcpy(request.lfFaceName, "DejaVu Sans");
  HFONT font = CreateFontIndirectA(&request);
  HGDIOBJ old = SelectObject(f.dc, font);
  SetBkMode(f.dc, TRANSPARENT);
  SetTextAlign(f.dc, TA_BASELINE | TA_LEFT);
  const int length = int(sample.text.size());
  ASSERT_TRUE(TextOutA(f.dc, kPenX, kBaseline, sample.text.data(), length));
  SIZE size{};
  GetTextExtentPoint32A(f.dc, sample.text.data(), length, &size);
  RECT calc{0, 0, 1000, 100};
  DrawTextA(f.dc, sample.text.data(), length, &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(f.dc, old);
  DeleteObject(font);

  EXPECT_EQ(size.cx, penEnd - kPenX);
  EXPECT_EQ(calc.right, penEnd - kPenX);
  int differing = 0, inked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF drawn = f.at(x, y);
      const int want = expected[size_t(y * kWidth + x)];
      differing += GetRValue(drawn) != want || GetGValue(drawn) != want || GetBValue(drawn) != want;
      inked += want < 128;
    }
  EXPECT_EQ(differing, 0) << f.picture();
  EXPECT_GT(inked, 20);
}

INSTANTIATE_TEST_SUITE_P(Samples, LabelText, ::testing::ValuesIn(texttest::textSamples()),
                         [](const ::testing::TestParamInfo<TextSample>& info) { return info.param.name; });

}  // namespace
