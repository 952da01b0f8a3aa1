// A drawing editor, plain or the panel one, in a shown top level, worked by pointer events on its
// view and the virtual clock, with its drawing built from plain rectangles and lines, and GIF
// pictures for its imports.
#pragma once

#include <gd.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/qordrawedt.h"
#include "gui/solidactive.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/polyline.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/toplevel.h"
#include "zun/calldata.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/kelvarin/kelvarin_fixture.h"

namespace drawedttest {

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

class DrawEdtTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The indicators' blink is shared and times itself on the clock, which each test sets back:
    // every test starts it afresh, so that no earlier test decides when a box drawn in the Kernel
    // window changes colour.
    SolidActive::advanceBlinkPhase(0);
    top_->show();
    wintest::resizeWindow(top_->getHWnd(), 700, 560);
    wintest::runUntilIdle();
    // Half of a 960 wide world in view makes the threshold exactly 4.
    graphic()->world(0, 0, 960, 720);
    graphic()->setHorizontalScroll(0, 0.5, 0);
    ASSERT_DOUBLE_EQ(editor_->dragThreshold(), 4.0);
  }
  void TearDown() override {
    delete editor_;
    delete top_;
  }
  void wait() { wintest::advanceClock(DrawEditor::kDragDelayMs); }

  CppGraphic* graphic() const { return editor_->gui()->graphic(); }
  DrawRect* rect(double x, double y, double w, double h) {
    DrawRect* r = new DrawRect(x, y, w, h, String("black"));
    editor_->addDrawingIcon(r);
    return r;
  }
  DrawLine* line(double x, double y, double dx, double dy) {
    DrawLine* l = new DrawLine(x, y, dx, dy, String("black"));
    editor_->addDrawingIcon(l);
    return l;
  }
  // Through (x0, y0), (x1, y1), (x2, y2).
  PolyLine* polyline(double x0, double y0, double x1, double y1, double x2, double y2) {
    PolyLine* p = new PolyLine(x0, y0, String("black"));
    p->addPoint(x1, y1);
    p->addPoint(x2, y2);
    editor_->addDrawingIcon(p);
    return p;
  }
  IconSelector* frame(int i) const {
    return static_cast<IconSelector*>(editor_->selectedIcons().atIndex(i));
  }
  void fire(const Symbol& reason, double x, double y, int button, int modifiers) {
    GraphicEventData& e = graphic()->eventData();
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.button = button;
    e.modifiers = modifiers;
    graphic()->notifyCallbacks(reason, &e);
  }
  void press(double x, double y, int modifiers = 0) { fire(DownGraphic, x, y, 1, modifiers); }
  void dragTo(double x, double y) { fire(MoveDownGraphic, x, y, 1, 0); }
  void release(double x, double y) { fire(UpGraphic, x, y, 1, 0); }
  void hover(double x, double y, int modifiers = 0) { fire(MoveGraphic, x, y, 0, modifiers); }
  void doubleClick(double x, double y) { fire(DoubleClickGraphic, x, y, 1, 0); }
  // A press, the drag delay, a drag and the release: one whole move of the pointer.
  void pressDragRelease(double x0, double y0, double x1, double y1, int modifiers = 0) {
    press(x0, y0, modifiers);
    wintest::advanceClock(DrawEditor::kDragDelayMs);
    dragTo(x1, y1);
    release(x1, y1);
  }

  // A tool of the tool bar pressed, and a colour of the palette chosen for the selection.
  void tool(const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(CommandEvent, &text);
  }
  void palette(const char* colour) {
    editor_->gui()->setCurrentColor(String(colour));
    editor_->gui()->notifyCallbacks(ChangeColor, nil);
  }

  // The item chosen as the menu's window reports it.
  void choose(MotifMenu* menu, const char* item) {
    String label(item);
    // The message's handler owns its call data.
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&label) + 1)));
    wintest::runUntilIdle();
  }
  // A right press at the point; its popup goes away without a choice, and the item, if any, is
  // chosen as the popup's window reports it.
  void popupChoice(double x, double y, MotifMenu* menu, const char* item) {
    wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
    fire(DownGraphic, x, y, 3, 0);
    if (item != nullptr) choose(menu, item);
    wintest::runFor(200);
  }

  CppTopLevel* top_ = new CppTopLevel("drawing");
  DrawEditor* editor_ = new DrawEditor(top_, String(""), 0);
};

// The same, with the texts of the message boxes shown kept in boxes_.
class DrawEdtBoxTest : public DrawEdtTest {
 public:
  void SetUp() override {
    DrawEdtTest::SetUp();
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    DrawEdtTest::TearDown();
    platform::setMessageBoxResponder(nullptr);
  }
  std::vector<std::string> boxes_;
};

// The same with the panel editor, which imports DXF and GIF files, in place of the plain one: the
// plain editor the base makes goes, with its window, before the panel editor comes.
class PanelEdtBoxTest : public DrawEdtBoxTest {
 public:
  PanelEdtBoxTest() {
    delete editor_;
    delete top_;
    top_ = new CppTopLevel("panel drawing");
    editor_ = panel_ = new QorDrawEditor(top_, String(""), 0);
  }
  QorDrawEditor* panel_;
};

// A GIF of the size, written by gd into the test's temporary directory.
inline std::string writeGif(const std::string& name, int width, int height) {
  gdImagePtr image = gdImageCreate(width, height);
  const int white = gdImageColorAllocate(image, 255, 255, 255);
  const int red = gdImageColorAllocate(image, 255, 0, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) gdImageSetPixel(image, x, y, (x + y) % 3 == 0 ? red : white);
  int size = 0;
  void* bytes = gdImageGifPtr(image, &size);
  const std::string path = testing::TempDir() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes, 1, static_cast<size_t>(size), file);
  std::fclose(file);
  gdFree(bytes);
  gdImageDestroy(image);
  return path;
}

inline FloatRect boxOf(const DrawingObject* icon) {
  double x, y, w, h;
  icon->getBoundingBox(x, y, w, h);
  return FloatRect(x, y, w, h);
}

}  // namespace drawedttest
