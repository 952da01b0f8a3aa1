// DrawArea1Buffer: drawing straight into the window, exclusive-or objects drawn twice, nested
// passes, and erasing in the background colour.
#include "kelvarin/drawarea1b.h"

#include <sstream>
#include <string>
#include <vector>

#include "drawarea_fixture.h"
#include "kelvarin/drawer.h"
#include "kelvarin/simpicon.h"
#include "zun/str.h"

namespace kt {
namespace {

// A drawing object of a line, an outline, an arc and a text, drawn on its area directly.
class Mark : public SimpleIcon {
 public:
  // Origin (2, 2), so the line in draw runs from (2, 2) to (22, 11); the tests below look at those
  // two pixels.
  Mark(DrawArea* area, const char* colour) : SimpleIcon(2, 2, String(colour)), area_(area) {}
  void draw(Drawer*) override {
    area_->drawLine(contextAddress(), x(), y(), 20, 9);
    area_->drawRect(contextAddress(), x() + 1, y() + 12, 10, 6, 0);
    // Angles count 64ths of a degree: 17280 is 270 degrees, three quarters of the ellipse.
    area_->drawArc(contextAddress(), x() + 14, y() + 12, 10, 8, 0, 17280, 0);
    area_->drawString(contextAddress(), String("Ab"), String(), x() + 26, y() + 2, 10, 14, 0, 0x02);
  }

 private:
  DrawArea* area_;
};

// Erases through the area, as the screen driver does.
class AreaEraser : public Drawer {
 public:
  explicit AreaEraser(DrawArea* area) : area_(area) {}
  void erase(CppGC** gc, class DrawIcon* icon) override { area_->erase(gc, icon, this); }

 private:
  DrawArea* area_;
};

class DirectDrawing : public AreaFixture<DrawArea1Buffer> {
 protected:
  std::vector<std::string> window() { return picture(area->getHWnd(), 0, 0, kAreaWidth, kAreaHeight); }
  // Stripes of black and white under what the tests draw.
  void paintStripes() {
    area->beginDraw(nullptr, 1);
    CppGC* black = context("black");
    for (int x = 0; x < kAreaWidth; x += 4) area->drawRect(&black, x, 0, 1, kAreaHeight, 1);
    area->endDraw(1);
  }
};

TEST_F(DirectDrawing, AnObjectDrawnTwiceWithExclusiveOrLeavesTheWindowAsItWas) {
  paintStripes();
  const auto before = window();
  Mark mark(area, "red");
  // Function 6 combines by exclusive or; a second identical drawing then cancels the first, since
  // p ^ c ^ c is p.
  mark.drawFunction(6);
  area->drawIcon(&mark, nullptr);
  EXPECT_NE(window(), before);
  area->drawIcon(&mark, nullptr);
  EXPECT_EQ(window(), before);
}

TEST_F(DirectDrawing, ExclusiveOrTextLandsWhereCopiedTextDoes) {
  // White inverted onto white is black: the same pixels the copied black text sets.
  struct Case {
    // The high digit places the text across its box (0 left, 1 centred, 2 right), the low digit
    // down it (0 baseline, 1 middle, 2 top, 3 bottom).
    int alignment;
    double x, y;
  };
  // The last one hangs over the window's top left corner.
  const Case cases[] = {{0x00, 4, 4}, {0x11, 4, 4}, {0x22, 4, 4}, {0x03, 4, 4}, {0x21, 4, 4}, {0x02, -9, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    CppGC* black = context("black");
    area->beginDraw(nullptr, 1);
    area->drawString(&black, String("Wg"), String(), c.x, c.y, 24, 16, 0, c.alignment);
    area->endDraw(1);
    const auto copied = window();
    std::string all;
    for (const auto& row : copied) all += row;
    // Without a black pixel here, two blank windows would compare equal and prove nothing.
    ASSERT_NE(all.find('#'), std::string::npos);
    CppGC* inverting = context("white", 6);
    // This pass has to start on white again: white inverted onto the first pass's black letters
    // would turn them white.
    area->beginDraw(nullptr, 1);
    area->drawString(&inverting, String("Wg"), String(), c.x, c.y, 24, 16, 0, c.alignment);
    area->endDraw(1);
    EXPECT_EQ(window(), copied);
  }
}

TEST_F(DirectDrawing, HugeExclusiveOrTextGetsABitmapOnlyForWhatShows) {
  paintStripes();
  const auto before = window();
  CppGC* inverting = context("white", 6);
  for (int pass = 0; pass < 2; ++pass) {
    area->beginDraw(nullptr, 0);
    // The box's centre is -1e30 + 2e30 / 2 = 0 both ways, so the centred text lies across the
    // window's top left corner.
    area->drawString(&inverting, String("Hi"), String(), -1e30, -1e30, 2e30, 2e30, 0, 0x11);
    // The baseline is at -60 + 100 = 40, ten rows below the area's height of 30, so the lower part
    // of the letter is cut off.
    area->drawString(&inverting, String("W"), String(), -10, -60, 60, 100, 0, 0x00);
    area->endDraw(1);
    if (pass == 0) {
      EXPECT_NE(window(), before);
    }
  }
  EXPECT_EQ(window(), before);
}

TEST_F(DirectDrawing, NestedPassesDrawIntoTheOpenOne) {
  EXPECT_EQ(area->beginDraw(nullptr, 1), 1);
  // 1 means the call opened a pass, 0 that it joined the open one.
  EXPECT_EQ(area->beginDraw(nullptr, 0), 0);
  Mark mark(area, "black");
  area->drawIcon(&mark, nullptr);
  EXPECT_EQ(area->beginDraw(nullptr, 0), 0) << "drawIcon leaves the pass it did not open";
  // Joined passes are not counted: this one call ends the pass after several beginDraw calls, and
  // the next beginDraw opens a new one.
  area->endDraw(1);
  EXPECT_EQ(area->beginDraw(nullptr, 0), 1);
  area->endDraw(1);
  const auto drawn = window();
  EXPECT_EQ(drawn[2][2], '#') << "the object went to the window";
}

TEST_F(DirectDrawing, ErasingDrawsInTheBackgroundColourAndKeepsTheContextsColours) {
  CppGC* black = context("black");
  area->beginDraw(nullptr, 1);
  // A black ground tells erasing in the object's white background from leaving the pixels alone.
  area->drawRect(&black, 0, 0, kAreaWidth, kAreaHeight, 1);
  area->endDraw(1);
  Mark mark(area, "black");
  mark.background(String("white"));
  area->drawIcon(&mark, nullptr);
  AreaEraser eraser(area);
  area->eraseIcon(&mark, &eraser);
  const auto erased = window();
  EXPECT_EQ(erased[2][2], '.');
  EXPECT_EQ(erased[11][22], '.') << "the line's end";
  EXPECT_EQ(erased[2][0], '#');
  EXPECT_EQ(mark.context()->colors()->foregroundRgb, RGB(0, 0, 0));
  EXPECT_EQ(mark.context()->colors()->backgroundRgb, RGB(255, 255, 255));
  area->drawIcon(&mark, nullptr);
  EXPECT_EQ(window()[2][2], '#') << "the pen follows the colour back";
}

TEST_F(DirectDrawing, OnlyTheDoubleBufferedAreaReportsResizes) {
  DrawArea* buffered = new DrawArea(top, "buffered", 1);
  firedReasons().clear();
  area->addCallback(DrawResize, recordReason, nil);
  area->resize(50, 40);
  drain();
  EXPECT_TRUE(firedReasons().empty());
  // The same steps on the double-buffered area show that the empty list above is not just an event
  // still waiting.
  buffered->addCallback(DrawResize, recordReason, nil);
  buffered->resize(50, 40);
  drain();
  EXPECT_EQ(firedReasons(), std::vector<std::string>{"DrawResize"});
}

}  // namespace
}  // namespace kt

namespace kt {
namespace {

// A pass on an outside DC (a printer's) prints every "background" white and gives the contexts
// the window colour back when it ends, in both kinds of area.
template <typename Area>
class PrintingPass : public AreaFixture<Area> {
 protected:
  // Grey, because a window background of white could not show the change to white paper.
  void SetUp() override {
    CppGC::setColor("background", 200, 200, 200);
    CppGC::setBackgroundColor("background");
  }
  // The colour table outlives the test, so the white that other tests count on is put back.
  void TearDown() override {
    CppGC::setColor("background", 255, 255, 255);
    CppGC::setBackgroundColor("background");
  }
};
using AreaKinds = ::testing::Types<DrawArea, DrawArea1Buffer>;
TYPED_TEST_SUITE(PrintingPass, AreaKinds);

TYPED_TEST(PrintingPass, BackgroundIsWhiteOnPaperOnly) {
  // Held across both passes: the change of colour has to reach a context that already exists, and
  // so does the change back.
  CppGC* gc = CppGC::defaultContext()->setBackground(Symbol("background"));
  const COLORREF window = RGB(200, 200, 200), white = RGB(255, 255, 255);
  ASSERT_EQ(gc->colors()->backgroundRgb, window);
  HDC paper = CreateCompatibleDC(nullptr);
  HBITMAP page = CreateCompatibleBitmap(paper, 20, 20);
  HGDIOBJ old = SelectObject(paper, page);
  for (int erase : {0, 1}) {
    SCOPED_TRACE(erase);
    EXPECT_EQ(this->area->beginDraw(paper, erase), 1);
    CppGC* black = context("black");
    this->area->drawRect(&black, 2, 2, 4, 4, 1);
    EXPECT_EQ(GetPixel(paper, 3, 3), RGB(0, 0, 0)) << "drawn on the paper";
    // Of the four pairs of area and erase flag, a DrawArea with erase 1 is left out here; its
    // colour is checked after the pass alone.
    if (!erase || this->area->isA() == &class_DrawArea1Buffer) {
      EXPECT_EQ(gc->colors()->backgroundRgb, white);
    }
    this->area->endDraw(0);
    EXPECT_EQ(gc->colors()->backgroundRgb, window);
  }
  // GDI wants the bitmap out of the DC before it is deleted.
  SelectObject(paper, old);
  DeleteObject(page);
  DeleteDC(paper);
}

}  // namespace
}  // namespace kt

namespace kt {
namespace {

TEST(DrawingAreaClasses, AreNeitherMadeByNameNorStored) {
  for (const char* name : {"DrawArea", "DrawArea1Buffer"}) {
    SCOPED_TRACE(name);
    const Class* cls = findClass(name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(raisedCode([cls] { delete cls->create(); }), ILLEGALMETHOD);
  }
  CppTopLevel top("classes");
  // Declared after its parent, so it is destroyed first; a parent going first would delete this
  // child on the stack.
  DrawArea1Buffer area(&top, "area", 1);
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { area.storeText(out); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt
