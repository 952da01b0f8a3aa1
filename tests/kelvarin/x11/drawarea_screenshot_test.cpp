// A scene drawn by a drawing area's pass on the X display, and the same scene drawn by the area
// onto a memory bitmap given as an outside DC: the window shows the pass pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/toplevel.h"
#include "platform/gdi/png.h"
#include "tests/kelvarin/x11/child_shot.h"
#include "tests/platform/x11_xvfb.h"
#include "zun/cback.h"
#include "zun/floatpoint.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

using platform::Surface;

constexpr int kWidth = 160;
constexpr int kHeight = 100;

CppGC* context(const char* colour, int width = 0, int fill = 0) {
  return CppGC::defaultContext()->setForeground(Symbol(colour))->setLineWidth(width)->setFillStyle(fill);
}

// Every primitive once: lines of each width, outlined, filled and hatched rectangles, arcs,
// a pie, a thick arc, point lists, and texts in each alignment, one on its own background.
void drawScene(DrawArea* area) {
  CppGC* gcs[] = {context("black"), context("red", 2), context("darkGreen", 1, 2), context("blue"),
                  context("black")->setBackground(Symbol("yellow"))};
  area->drawLine(&gcs[0], 4, 4, 40, 10);
  area->drawLine(&gcs[1], 4, 20, 40, -6);
  area->drawRect(&gcs[0], 50, 4, 20, 14, 0);
  area->drawRect(&gcs[2], 74, 4, 20, 14, 1);
  area->drawRect(&gcs[3], 118, 18, -20, -14, 1);
  area->drawArc(&gcs[0], 4, 30, 30, 20, 0, 17280, 0);
  area->drawArc(&gcs[1], 40, 30, 30, 20, 2880, 5760, 1);
  area->drawThickArc(&gcs[3], 4, 76, 30, 30, 20, -5760, 11520);
  FloatPoint steps[] = {{10, 8}, {10, -8}, {10, 8}};
  OrderedCltn zigzag;
  for (FloatPoint& p : steps) zigzag.add(&p);
  area->drawLine(&gcs[0], 112, 30, zigzag, 0);
  area->drawLine(&gcs[3], 112, 44, zigzag, 2);
  for (int alignment : {0x00, 0x11, 0x22})
    area->drawString(&gcs[0], String("Text"), String(), 4 + (alignment >> 4) * 50, 60, 40, 14, 0, alignment);
  area->drawString(&gcs[4], String("Image"), String(kFixedFontType), 4, 80, 50, 14, 1, 0x02);
}

using x11test::surfacePixel;

// The scene drawn by the area onto a memory bitmap of the window's size.
Surface sceneInMemory(DrawArea* area) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  area->beginDraw(memory, 1);
  drawScene(area);
  area->endDraw(0);
  Surface drawn(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) drawn.at(x, y) = surfacePixel(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return drawn;
}

int redrawOnExpose(Cback& cb) {
  DrawArea* area = static_cast<DrawArea*>(cb.owner());
  area->beginDraw(nullptr, 1);
  drawScene(area);
  area->endDraw(0);
  return 0;
}

TEST(DrawAreaOnX, TheWindowShowsThePassPixelForPixel) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("drawing area");
  top->show();
  SetWindowPos(top->getHWnd(), nullptr, 0, 0, kWidth + 60, kHeight + 80, SWP_NOMOVE | SWP_NOZORDER);
  DrawArea* area = new DrawArea(top, "area", 1);
  // Away from its parent's corner: the pass still lands on the area's own window.
  area->setGeometry(12, 8, kWidth, kHeight);
  const Surface expected = sceneInMemory(area);
  area->addCallback(DrawExpose, redrawOnExpose, nil);
  area->invalidate();
  const x11test::ChildShot result = x11test::shootChild(peer, top->getHWnd(), area->getHWnd(), expected);
  const Surface& shot = result.shot;
  EXPECT_EQ(result.different, 0) << "first at " << result.first;
  int inked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) inked += expected.at(x, y) != surfacePixel(RGB(255, 255, 255));
  EXPECT_GT(inked, 500);
  const std::string shotPath = x11test::screenshotPath("x11_drawing_area.png");
  ASSERT_TRUE(platform::writeSurfacePng(shot, shotPath.c_str()));
  std::printf("X11 drawing area: %s\n", shotPath.c_str());
  delete top;
  XCloseDisplay(peer);
}

}  // namespace
