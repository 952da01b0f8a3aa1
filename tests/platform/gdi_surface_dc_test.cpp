// Surface device contexts: origin and clip, narrowing the clip, FillRect, and PNG output read back.
#include <gd.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gdi/png.h"
#include "tests/platform/gdi_test_support.h"

// Draws through device contexts whose origin or clip is shifted and then reads the surface's own
// pixels, so logical and surface coordinates cannot be confused unnoticed. The DC tests release
// their DC before the final checks, which works because the surface belongs to the test and
// outlives it. The last test writes a surface to a PNG and decodes it with gd.
TEST(GdiSurfaceDC, FillRectIsInclusiveExclusiveAndShiftedByTheOrigin) {
  Surface surface(8, 6, 0x00FFFFFF);
  HDC dc = createSurfaceDC(&surface, POINT{2, 1}, RECT{0, 0, 8, 6}, nullptr);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT r{0, 0, 3, 2};
  EXPECT_EQ(FillRect(dc, &r, black), 1);
  releaseSurfaceDC(dc);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(surface.at(x, y), (x >= 2 && x < 5 && y >= 1 && y < 3) ? 0u : 0x00FFFFFFu) << x << "," << y;
}

TEST(GdiSurfaceDC, OutputStopsAtTheClipRectangle) {
  Surface surface(8, 6, 0x00FFFFFF);
  // The clip given here is in surface coordinates and is not moved by the origin: columns 1 to 3
  // and rows 1 to 2 stay open.
  HDC dc = createSurfaceDC(&surface, POINT{1, 1}, RECT{1, 1, 4, 3}, nullptr);
  const RECT everything{-5, -5, 50, 50};
  FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  releaseSurfaceDC(dc);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(surface.at(x, y), (x >= 1 && x < 4 && y >= 1 && y < 3) ? 0u : 0x00FFFFFFu) << x << "," << y;
}

// The clip narrows in logical coordinates and only narrows: a later rectangle outside the first
// leaves nothing to draw on.
TEST(GdiSurfaceDC, IntersectClipRectNarrowsTheClip) {
  Surface surface(8, 6, 0x00FFFFFF);
  HDC dc = createSurfaceDC(&surface, POINT{1, 1}, RECT{0, 0, 8, 6}, nullptr);
  const RECT everything{-5, -5, 50, 50};
  // Logical (1, 0) to (4, 2) moves by the origin to surface (2, 1) to (5, 3), the block expected
  // below.
  EXPECT_EQ(IntersectClipRect(dc, 1, 0, 4, 2), SIMPLEREGION);
  FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Surface columns 6 and 7 do not meet the clip left by the first call.
  EXPECT_EQ(IntersectClipRect(dc, 5, 0, 7, 2), NULLREGION);
  // Gray differs from the black already there, so paint slipping through an empty clip would show.
  FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  releaseSurfaceDC(dc);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(surface.at(x, y), (x >= 2 && x < 5 && y >= 1 && y < 3) ? 0u : 0x00FFFFFFu) << x << "," << y;
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 1, 1), 0) << "a released DC";
}

TEST(GdiSurfaceDC, ReleasingADCLetsItsObjectsBeDeleted) {
  Surface surface(4, 4);
  HDC dc = createSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 4, 4}, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen)) << "a selected pen must survive DeleteObject";
  // The old pen is never selected back; releasing the DC alone has to free ours.
  releaseSurfaceDC(dc);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(GdiPng, WrittenSurfaceReadsBackPixelForPixel) {
  Surface surface(5, 3, 0x00FFFFFF);
  surface.at(0, 0) = 0x00FF0000;
  surface.at(4, 2) = 0x000000FF;
  // Three different channel values reveal swapped colour channels.
  surface.at(2, 1) = 0x00123456;
  // The process id keeps test runs in parallel processes from sharing a file.
  const std::string path = "gdi_png_test_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(writeSurfacePng(surface, path.c_str()));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  gdImagePtr image = gdImageCreateFromPng(file);
  std::fclose(file);
  // Removed before the image is checked, so a failed decode leaves no file behind.
  std::remove(path.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(gdImageSX(image), 5);
  EXPECT_EQ(gdImageSY(image), 3);
  // gd stores an opaque pixel with a zero alpha byte above red, green and blue, so whole values
  // can be compared.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(uint32_t(gdImageGetTrueColorPixel(image, x, y)), surface.at(x, y));
  gdImageDestroy(image);
  EXPECT_FALSE(writeSurfacePng(surface, "/nonexistent-dir/x.png"));
}
