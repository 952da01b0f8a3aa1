// The drawing editor window as the user sees it on the X display: tool bar and swatches, a grid,
// and a selected object with its handles; the screen shows the window's own pixels and the
// screenshot is written for a reviewer.
#include <gtest/gtest.h>

#include <string>

#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/guiEdt/x11/screen_shot.h"
#include "tests/platform/x11_xvfb.h"

namespace {


TEST(DrawEditorOnTheScreen, ShowsToolBarGridAndASelectedObject) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("drawing editor");
  DrawEdtGui* window = new DrawEdtGui(top, String("panel.tvx"), 0);
  CppGraphic* graphic = window->graphic();
  window->toggleGrid();
  DrawRect* rect = new DrawRect(120, 80, 200, 120, String("drawEditorColor1"));
  FillArc* disc = new FillArc(380, 260, 140, 100, String("drawEditorColor3"), 0, 360);
  graphic->addIcon(rect);
  graphic->addIcon(disc);
  IconSelector* frame = new IconSelector(rect, 8, String("blue"));
  graphic->addIcon(frame);
  drawscreen::showWhole(top, 760, 600);
  drawscreen::expectShownAsDrawn(peer, top->getHWnd(), "draw_editor.png");
  graphic->removeIcon(frame);
  graphic->removeIcon(rect);
  graphic->removeIcon(disc);
  delete frame;
  delete rect;
  delete disc;
  delete window;
  delete top;
  XCloseDisplay(peer);
}

}  // namespace
