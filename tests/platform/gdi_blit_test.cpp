// Memory DCs, compatible bitmaps, BitBlt raster operations, hatch alignment and palettes.
#include "tests/platform/gdi_test_support.h"

namespace {
// Checks copying and filling between device contexts by drawing on tiny surfaces and comparing
// single pixels with values worked out from a formula. Most blit tests pair a SurfaceFixture as
// destination with a MemoryBitmap as source, whose position-dependent colours expose a shifted
// copy. Objects are taken out of their DC, or the DC is released, before they are deleted, because
// a selected object refuses deletion.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC holding a w x h bitmap whose pixel (x, y) is RGB(x * 40, y * 60, 7).
struct MemoryBitmap {
  // The bitmap is made from the caller's DC, since in Win32 a fresh memory DC holds a monochrome
  // bitmap and a bitmap compatible with it would be monochrome too.
  MemoryBitmap(HDC compatible, int w, int h)
      : dc(CreateCompatibleDC(compatible)), bitmap(CreateCompatibleBitmap(compatible, w, h)) {
    original = SelectObject(dc, bitmap);
    // SetPixel writes to whichever bitmap the DC holds, so this must follow the selection. The
    // constant blue of 7 keeps pixel (0, 0) apart from black.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(dc, x, y, RGB(x * 40, y * 60, 7));
  }
  ~MemoryBitmap() {
    // The starting bitmap goes back first; while ours is still selected, DeleteObject would refuse
    // it.
    SelectObject(dc, original);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ original;
};
}  // namespace

TEST(GdiMemoryDC, StartsWithAOneByOneBitmapThatSelectingARealOneReturns) {
  SurfaceFixture f;
  HDC mem = CreateCompatibleDC(f.dc);
  HBITMAP bitmap = CreateCompatibleBitmap(f.dc, 5, 4);
  HGDIOBJ stock = SelectObject(mem, bitmap);
  ASSERT_NE(stock, nullptr);
  BITMAP info{};
  // GetObjectA answers the number of bytes it wrote, so a full BITMAP proves that the handle is a
  // bitmap.
  ASSERT_EQ(GetObjectA(stock, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  GetObjectA(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 4);
  EXPECT_EQ(GetObjectType(mem), DWORD(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(f.dc), DWORD(OBJ_DC));

  HDC other = CreateCompatibleDC(f.dc);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap lives in one DC at a time";
  EXPECT_FALSE(DeleteObject(bitmap));
  // Putting the stock bitmap back answers ours and frees it, so the deletion refused above now
  // succeeds.
  EXPECT_EQ(SelectObject(mem, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(other);
  DeleteDC(mem);
}

TEST(GdiBitBlt, SrcCopyPutsTheBitmapAtTheDestinationPointOnly) {
  SurfaceFixture f(10, 8);
  MemoryBitmap source(f.dc, 4, 3);
  ASSERT_TRUE(BitBlt(f.dc, 5, 4, 4, 3, source.dc, 0, 0, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // Surface (6, 5) takes source pixel (1, 1), which is RGB(40, 60, 7); every pixel outside the
      // 4 x 3 block must stay white.
      const bool inside = x >= 5 && x < 9 && y >= 4 && y < 7;
      EXPECT_EQ(f.at(x, y), inside ? RGB((x - 5) * 40, (y - 4) * 60, 7) : kWhite) << x << "," << y;
    }
}

TEST(GdiBitBlt, SourcePixelsThatDoNotExistLeaveTheDestinationAlone) {
  SurfaceFixture f(10, 8);
  MemoryBitmap source(f.dc, 4, 3);
  // The request covers source columns 2 to 7 and rows 1 to 5, but the bitmap ends at column 3 and
  // row 2, so just a 2 x 2 block arrives.
  BitBlt(f.dc, 0, 0, 6, 5, source.dc, 2, 1, SRCCOPY);
  EXPECT_EQ(f.at(0, 0), RGB(80, 60, 7));
  EXPECT_EQ(f.at(1, 1), RGB(120, 120, 7));
  EXPECT_EQ(f.at(2, 0), kWhite);
  EXPECT_EQ(f.at(0, 2), kWhite);
}

TEST(GdiBitBlt, SrcInvertTwiceRestoresAndABlackSourceChangesNothing) {
  SurfaceFixture f(10, 8, RGB(10, 200, 30));
  MemoryBitmap source(f.dc, 4, 3);
  // A full copy of the surface, so that a stray change outside the blitted block is noticed as
  // well.
  const Surface before = f.surface;
  BitBlt(f.dc, 3, 2, 4, 3, source.dc, 0, 0, SRCINVERT);
  // Source pixel (1, 1) lands here, giving RGB(34, 244, 25) channel by channel.
  EXPECT_EQ(f.at(4, 3), RGB(10 ^ 40, 200 ^ 60, 30 ^ 7));
  BitBlt(f.dc, 3, 2, 4, 3, source.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(f.surface.pixels, before.pixels);
  const RECT all{0, 0, 4, 3};
  FillRect(source.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  BitBlt(f.dc, 3, 2, 4, 3, source.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(f.surface.pixels, before.pixels);
}

TEST(GdiBitBlt, TernaryOperationsFollowTheirTruthTables) {
  // The top colour bytes of s and d meet all four bit pairs where p is set, and the lowest bytes
  // do so where p is clear, so one pixel tries all eight rows of a truth table. The mask m clears
  // the high byte that ~ would set.
  const uint32_t s = 0x00F0CC33, d = 0x003C5AA5, p = 0x00FF0F00, m = 0x00FFFFFF;
  struct Case {
    DWORD rop;
    uint32_t expected;
  };
  const Case cases[] = {{SRCCOPY, s},           {SRCPAINT, s | d},        {SRCAND, s & d},
                        {SRCINVERT, s ^ d},     {SRCERASE, s & ~d & m},   {NOTSRCCOPY, ~s & m},
                        {NOTSRCERASE, ~(s | d) & m}, {MERGECOPY, s & p},  {MERGEPAINT, (~s | d) & m},
                        {PATCOPY, p},           {PATINVERT, p ^ d},       {DSTINVERT, ~d & m},
                        {BLACKNESS, 0},         {WHITENESS, m},           {PATPAINT, (p | ~s | d) & m}};
  for (const Case& c : cases) {
    Surface dest(1, 1, d), source(1, 1, s);
    HDC to = createSurfaceDC(&dest, POINT{0, 0}, RECT{0, 0, 1, 1}, nullptr);
    HDC from = createSurfaceDC(&source, POINT{0, 0}, RECT{0, 0, 1, 1}, nullptr);
    // Surfaces hold red in the high colour byte while a COLORREF holds it in the low one, so p is
    // taken apart and rebuilt with RGB.
    HBRUSH brush = CreateSolidBrush(RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
    SelectObject(to, brush);
    BitBlt(to, 0, 0, 1, 1, from, 0, 0, c.rop);
    // Releasing the DC lets go of the brush, which could not be deleted while selected.
    releaseSurfaceDC(to);
    releaseSurfaceDC(from);
    DeleteObject(brush);
    EXPECT_EQ(dest.at(0, 0), c.expected) << std::hex << c.rop;
  }
}

TEST(GdiHatch, PatternIsAlignedToTheDCOriginAcrossSeparateFills) {
  // The DC's origin sits at surface (3, 2); hatch lines fall on logical multiples of 8.
  SurfaceFixture whole(20, 14, kWhite, POINT{3, 2}), split(20, 14, kWhite, POINT{3, 2});
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  // The two parts meet at x = 6, which belongs to the right part alone. As 6 is no multiple of 8,
  // a pattern restarted at each rectangle's corner would give a different picture.
  const RECT all{1, 1, 15, 11}, left{1, 1, 6, 11}, right{6, 1, 15, 11};
  FillRect(whole.dc, &all, brush);
  FillRect(split.dc, &left, brush);
  FillRect(split.dc, &right, brush);
  EXPECT_EQ(whole.picture(), split.picture());
  // GetPixel takes logical coordinates: (8, 3) lies on the vertical line x = 8, which is surface
  // column 11.
  EXPECT_EQ(GetPixel(whole.dc, 8, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(whole.dc, 4, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(whole.dc, 9, 3), kWhite);
  EXPECT_EQ(GetPixel(whole.dc, 7, 3), kWhite);
  DeleteObject(brush);
}

TEST(GdiHatch, GapsTakeTheBackgroundColourOnlyWhenOpaque) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    SurfaceFixture f(10, 10);
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    SelectObject(f.dc, brush);
    // Without this the rectangle's border would cover the very pixels checked below.
    SelectObject(f.dc, GetStockObject(NULL_PEN));
    SetBkMode(f.dc, mode);
    // The colour is set in both modes, so the transparent round proves that it is ignored.
    SetBkColor(f.dc, RGB(255, 0, 0));
    Rectangle(f.dc, 0, 0, 9, 9);
    EXPECT_EQ(f.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(f.at(1, 0), mode == OPAQUE ? RGB(255, 0, 0) : kWhite);
    // The brush must leave the DC before it can be deleted, as the fixture's DC outlives it.
    SelectObject(f.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

TEST(GdiPalette, PaletteIndexColoursFollowTheSelectedPalette) {
  SurfaceFixture f(6, 2);
  // LOGPALETTE ends in an array with one declared entry, so the further entries need room behind
  // the structure.
  char storage[sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY)] = {};
  LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(storage);
  logical->palVersion = 0x300;
  logical->palNumEntries = 16;
  for (int i = 0; i < 16; ++i) logical->palPalEntry[i] = PALETTEENTRY{BYTE(i * 10), BYTE(i), 200, 0};
  HPALETTE palette = CreatePalette(logical);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(SelectPalette(f.dc, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(f.dc), 16u);

  HPEN pen = CreatePen(PS_SOLID, 0, PALETTEINDEX(3));
  SelectObject(f.dc, pen);
  MoveToEx(f.dc, 0, 0, nullptr);
  // The end point is not drawn, so this paints columns 0 and 1 and leaves the position at column
  // 2, where the next LineTo begins. Entry 3 is RGB(30, 3, 200).
  LineTo(f.dc, 2, 0);
  EXPECT_EQ(f.at(0, 0), RGB(30, 3, 200));

  const PALETTEENTRY red{255, 0, 0, 0};
  EXPECT_EQ(SetPaletteEntries(palette, 3, 1, &red), 1u);
  LineTo(f.dc, 4, 0);
  EXPECT_EQ(f.at(2, 0), RGB(255, 0, 0)) << "a pen's palette slot is looked up when it draws";

  // The palette is resized while still selected, and the DC must see the new size at once.
  EXPECT_TRUE(ResizePalette(palette, 32));
  EXPECT_EQ(RealizePalette(f.dc), 32u);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 32u);
  // The default palette replaces ours so that the deletion below is accepted.
  EXPECT_EQ(SelectPalette(f.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE), palette);
  SelectObject(f.dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(palette));
}

TEST(GdiMulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int n, num, den, expected;
  };
  // 163840 / 7232 is about 22.65 and gives 23. 5 / 2 must give 3, where rounding halves to even
  // would give 2. A zero divisor answers -1.
  const Case cases[] = {{10, 16384, 7232, 23}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 1, 2, 4}, {1, 1, 0, -1}, {-6, 2, -4, 3}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << "*" << c.num << "/" << c.den;
}

TEST(GdiMemoryDC, ABitmapTooLargeForTheMemoryIsRefused) {
  SurfaceFixture f;
  // The product is 2^60 pixels, which would wrap to 0 in 32-bit arithmetic and look like a tiny
  // request.
  EXPECT_EQ(CreateCompatibleBitmap(f.dc, 1 << 30, 1 << 30), nullptr);
  HBITMAP small = CreateCompatibleBitmap(f.dc, 3, 3);
  EXPECT_NE(small, nullptr) << "the table is left as it was";
  DeleteObject(small);
}
